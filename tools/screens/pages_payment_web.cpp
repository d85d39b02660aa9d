#include "pages.h"

namespace qor::screens {

std::vector<Page> paymentWebPages() { return {}; }

}  // namespace qor::screens
