import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Support

// The new-ticket form: a title, a priority and the content; Create checks both
// texts and sends the ticket, and the dialog closes with true once it is made.
CommonDialog {
    id: dialog
    objectName: "newTicketPage"
    title: L10n.t.createTicket

    readonly property NewTicketForm form: NewTicketForm {
        onDone: KitRoute.close(dialog, true)
    }

    // Room for the first field's label, which sits above its frame.
    Item { width: 1; height: Theme.gapS }
    KitTextField {
        id: subject
        objectName: "ticketTitleField"
        width: dialog.contentWidth
        labelText: L10n.t.ticketTitle
        maxLength: dialog.form.subjectLimit
        errorText: dialog.form.subjectError
        onTextChanged: dialog.form.subject = text
    }
    KitText {
        topPadding: Theme.gapM
        text: L10n.t.priority
        font: Theme.labelLarge
        color: Theme.colors.onSurfaceVariant
    }
    KitTabRow {
        id: levels
        objectName: "ticketLevel"
        width: dialog.contentWidth
        items: dialog.form.levels
        currentIndex: dialog.form.level
        Accessible.name: L10n.t.priority
        onActivated: (index) => dialog.form.level = index
    }
    // Room for the content field's label, which sits above its frame (and would cover
    // the selected tab's mark).
    Item { width: 1; height: Theme.gapM }
    KitTextArea {
        id: content
        objectName: "ticketContentField"
        width: dialog.contentWidth
        labelText: L10n.t.ticketContent
        minRows: 3
        maxRows: 6
        maxLength: dialog.form.messageLimit
        errorText: dialog.form.messageError
        onTextChanged: dialog.form.message = text
    }
    KitText {
        width: dialog.contentWidth
        visible: dialog.form.error !== ""
        text: dialog.form.error
        color: Theme.colors.error
    }

    actions: [
        KitButton {
            kind: KitButton.Text
            text: L10n.t.cancel
            onClicked: KitRoute.close(dialog, false)
        },
        KitButton {
            objectName: "createTicketSubmit"
            text: L10n.t.create
            enabled: !dialog.form.submitting
            onClicked: dialog.form.submit()
        }
    ]
}
