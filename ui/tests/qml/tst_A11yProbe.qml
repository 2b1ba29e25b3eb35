import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The probe against the building blocks whose answers are known.
Item {
    id: scene
    width: 400
    height: 300

    TestCase {
        name: "A11yProbe"
        when: windowShown

        Component {
            id: button_component
            AppButton {
                width: 120
                text: "Start"
            }
        }
        Component {
            id: select_component
            LanguageSelect {
                label: "I speak"
                value: "Chinese"
                width: preferred_width
            }
        }
        Component {
            id: option_component
            OptionRow {
                width: 200
                title: "English"
            }
        }
        Component {
            id: chip_component
            InfoChip {
                width: 160
                text: "Test Microphone"
            }
        }
        Component {
            id: device_component
            DeviceLabel {
                width: 160
                icon: "mic"
                label: "Microphone"
                value: "USB"
            }
        }
        Component {
            id: spy_component
            SignalSpy {
                signalName: "clicked"
            }
        }
        Component {
            id: group_component
            Column {
                property alias button: button
                property alias body: body
                AppButton {
                    id: button
                    width: 120
                    text: "Save"
                }
                BodyText {
                    id: body
                    text: "Saved 3 files"
                }
                Item {
                    // A plain holder is no node; its text is still found.
                    width: 10
                    height: 10
                    Text {
                        text: "inner"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    // Qt 6.4 makes no node of a Text without a role.
                    Text { text: "plain" }
                }
            }
        }

        function test_button_answers_and_press() {
            const button = createTemporaryObject(button_component, scene)
            const spy = createTemporaryObject(spy_component, scene, { target: button })
            compare(A11yProbe.role(button), Accessible.Button)
            compare(A11yProbe.role_name(button), "Button")
            compare(A11yProbe.name(button), "Start")
            compare(A11yProbe.states(button).disabled, false)
            compare(A11yProbe.actions(button).filter(name => name === "Press").length, 1)
            verify(A11yProbe.press(button))
            compare(spy.count, 1)
        }

        // A control drawn off says so, and the press that is still offered
        // does nothing; on again, it says so and works.
        function test_control_off_says_so_and_does_nothing_data() {
            return [
                { tag: "button", component: button_component, name: "Start" },
                { tag: "language row", component: option_component, name: "English" },
                { tag: "setup chip", component: chip_component, name: "Test Microphone" },
                { tag: "device chip", component: device_component, name: "Microphone: USB" },
            ]
        }
        function test_control_off_says_so_and_does_nothing(data) {
            const control = createTemporaryObject(data.component, scene, { enabled: false })
            const spy = createTemporaryObject(spy_component, scene, { target: control })
            compare(A11yProbe.states(control).disabled, true)
            compare(A11yProbe.name(control), data.name)
            compare(A11yProbe.role(control), Accessible.Button)
            verify(A11yProbe.press(control))
            compare(spy.count, 0)
            control.enabled = true
            compare(A11yProbe.states(control).disabled, false)
            verify(A11yProbe.press(control))
            compare(spy.count, 1)
        }

        function test_language_select_name_keeps_its_space() {
            const select = createTemporaryObject(select_component, scene)
            compare(A11yProbe.role(select), Accessible.Button)
            compare(A11yProbe.name(select), "I speak Chinese")
            select.value = ""
            compare(A11yProbe.name(select), "I speak ")
        }

        function test_text_items_and_nodes_under_an_item() {
            const group = createTemporaryObject(group_component, scene)
            compare(A11yProbe.role(group.body), Accessible.StaticText)
            compare(A11yProbe.name(group.body), "Saved 3 files")
            // The column is no node; the button's own label and the body's
            // metrics text are left out.
            compare(A11yProbe.role(group), 0)
            compare(Object.keys(A11yProbe.states(group)).length, 0)
            verify(!A11yProbe.press(group))
            const found = A11yProbe.nodes(group).map(node => node.role_name + " " + node.name)
            compare(found, ["Button Save", "StaticText Saved 3 files", "StaticText inner"])
            compare(A11yProbe.nodes(group)[0].item, group.button)
            group.body.text = ""
            compare(A11yProbe.nodes(group).length, 2)
            compare(A11yProbe.role(group.body), 0)
        }
    }
}
