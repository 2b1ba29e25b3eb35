import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 100
    height: 100

    TestCase {
        name: "Spinner"
        when: windowShown

        Component {
            id: spinner_component
            Spinner {}
        }

        function cleanup() {
            Theme.dark = false
        }

        function test_sizes_data() {
            return [{ tag: "normal", small: false, size: 18, stroke: 2 }, { tag: "small", small: true, size: 12, stroke: 1.5 }]
        }
        function test_sizes(data) {
            const spinner = createTemporaryObject(spinner_component, scene, { small: data.small })
            compare(spinner.width, data.size)
            compare(spinner.height, data.size)
            const track = findChild(spinner, "track")
            compare(track.width, data.size)
            compare(track.border.width, data.stroke)
            compare(track.radius, data.size / 2)
        }

        function test_turns_continuously() {
            const spinner = createTemporaryObject(spinner_component, scene)
            const rotor = findChild(spinner, "rotor")
            const start = rotor.rotation
            tryVerify(() => Math.abs(rotor.rotation - start) > 30, 3000)
        }

        function test_a_hidden_spinner_stands_still() {
            const holder = createTemporaryQmlObject("import QtQuick; Item { visible: false }", scene)
            const spinner = spinner_component.createObject(holder)
            const rotor = findChild(spinner, "rotor")
            const start = rotor.rotation
            wait(200)
            compare(rotor.rotation, start)
            holder.visible = true
            tryVerify(() => Math.abs(rotor.rotation - start) > 30, 3000)
        }

        function test_track_and_arc_colours() {
            const spinner = createTemporaryObject(spinner_component, scene, { color: "#ff0000" })
            compare(findChild(spinner, "track").border.color, "#e5e5e5")
            Theme.dark = true
            compare(findChild(spinner, "track").border.color, "#363636")
            compare(spinner.color, "#ff0000")
        }
    }
}
