#include "pages.h"

namespace qor::screens {

std::vector<Page> invitePages() { return {}; }

}  // namespace qor::screens
