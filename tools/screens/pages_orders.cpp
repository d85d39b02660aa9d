#include "pages.h"

namespace qor::screens {

std::vector<Page> ordersPages() { return {}; }

}  // namespace qor::screens
