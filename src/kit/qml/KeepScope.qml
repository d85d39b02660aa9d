import QtQuick
import Qor.Kit

// Keeps a page of the home shell alive while another page is shown. The shell's
// page container keeps every page it holds, so this only marks the wish.
Item {
    property bool keep: true
}
