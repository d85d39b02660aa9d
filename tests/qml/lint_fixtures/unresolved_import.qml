import QtQuick
import Qor.NoSuchModule

Item {}
