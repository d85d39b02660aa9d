#include "pages.h"

namespace qor::screens {

std::vector<Page> checkoutPages() { return {}; }

}  // namespace qor::screens
