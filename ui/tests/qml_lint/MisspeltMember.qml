import QtQuick
import Kelvra.Ui

// A page with a misspelt member of the root: qmllint must report it.
Item {
    required property MainRoot win

    property string shown: win.statsu_text
}
