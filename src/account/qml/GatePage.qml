import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.Account

// The page of route "/": an empty splash in the surface colour while the saved
// session is prepared; then the gate replaces itself by the home shell or the login page.
T.Page {
    id: page
    objectName: "gatePage"
    background: Rectangle { color: Theme.colors.surface }
    StartGate { id: gate }
    Component.onCompleted: gate.start()
}
