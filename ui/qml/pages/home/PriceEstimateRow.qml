import QtQuick
import QtQuick.Layouts
import Kelvra.Ui
import "window_position.js" as WindowPosition

// The setup card's figures for the account's service: balance, the model's
// rate and the time the balance lasts, on one line that scrolls sideways
// when it does not fit, an ellipsis at the edge while more follows. The window keeps where each figure group is on
// screen: per group the lead element (the wallet icon, the rate and time
// labels) and the value's left and right edge, all at the row's middle.
PanelCardRow {
    id: row

    required property MainRoot win

    objectName: "PriceEstimateRow"
    implicitHeight: 51
    icon: "wallet"
    label: Tr.t("余额", "Balance")

    // Writes entry `index` of the five anchor lists, each as a changed copy.
    function report_anchor(index, lead, value) {
        const lead_corner = WindowPosition.of(lead)
        const value_corner = WindowPosition.of(value)
        win.set_list_entry("price_anchor_lead_x", index, lead_corner.x)
        win.set_list_entry("price_anchor_value_left", index, value_corner.x)
        win.set_list_entry("price_anchor_value_right", index, value_corner.x + value.implicitWidth)
        win.set_list_entry("price_anchor_lead_y", index, lead_corner.y + 25.5)
        win.set_list_entry("price_anchor_value_y", index, value_corner.y + 25.5)
    }
    function report_balance_anchor() {
        report_anchor(0, row.icon_cell, balance_value)
    }
    function report_price_anchor() {
        report_anchor(1, price_label, price_value)
    }
    function report_time_anchor() {
        report_anchor(2, time_label, time_value)
    }

    Flickable {
        id: figures_view
        objectName: "figures_view"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: 0
        contentWidth: Math.max(width, figures.implicitWidth)
        contentHeight: 51
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: figures
            objectName: "figures"
            height: 51
            spacing: 10

            PriceFigure {
                id: balance_value
                objectName: "balance_value"
                strong: true
                text: RuntimeText.localize_text(row.win.balance_text)
            }
            PriceFigure {
                text: "·"
            }
            PriceFigure {
                id: price_label
                objectName: "price_label"
                font.pixelSize: 13
                text: Tr.t("模型单价", "Model rate")
            }
            PriceFigure {
                id: price_value
                objectName: "price_value"
                strong: true
                text: row.win.price_amount_text !== ""
                    ? Tr.t("{} / 分钟", "{} / min", [row.win.price_amount_text]) : Tr.t("待定", "Pending")
            }
            PriceFigure {
                text: "·"
            }
            PriceFigure {
                id: time_label
                objectName: "time_label"
                font.pixelSize: 13
                text: Tr.t("预计时长", "Estimated time")
            }
            PriceFigure {
                id: time_value
                objectName: "time_value"
                strong: true
                text: row.win.estimated_minutes_label
            }
        }
        // Over the cut glyphs, at the view's right edge while the line goes
        // on past it: the text fades into an ellipsis. Scrolled to its end,
        // the line shows whole.
        Item {
            objectName: "more_mark"
            visible: figures_view.contentX + figures_view.width < figures.implicitWidth - 0.5
            x: figures_view.contentX + figures_view.width - width
            width: 12 + more_text.implicitWidth
            height: 51

            Rectangle {
                width: 12
                height: 51
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0) }
                    GradientStop { position: 1; color: Theme.surface }
                }
            }
            PriceFigure {
                id: more_text
                x: 12
                strong: true
                text: "…"
                Accessible.ignored: true

                Rectangle {
                    z: -1
                    anchors.fill: parent
                    color: Theme.surface
                }
            }
        }
    }

    // A value moves with its lead element, so watching the value's place
    // and size keeps both current.
    ReportedRect {
        target: balance_value
        onReported: row.report_balance_anchor()
    }
    ReportedRect {
        target: price_value
        onReported: row.report_price_anchor()
    }
    ReportedRect {
        target: time_value
        onReported: row.report_time_anchor()
    }
}
