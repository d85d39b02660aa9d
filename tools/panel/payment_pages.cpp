// The payment pages a checkout link opens (not served yet).
#include "test_panel.h"

namespace qor::testpanel {

RouteTable paymentPageRoutes() { return {}; }

}  // namespace qor::testpanel
