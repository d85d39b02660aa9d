import QtQuick

// The invitation page opened on its commission records.
InvitePage {
    objectName: "commissionPage"
    initialTab: 1
}
