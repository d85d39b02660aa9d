#include "pages.h"

namespace qor::screens {

std::vector<Page> paymentPages() { return {}; }

}  // namespace qor::screens
