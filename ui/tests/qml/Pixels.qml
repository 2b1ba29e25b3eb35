import QtQuick

// Pixel checks on images the tests grab over the window's white.
QtObject {
    // How many pixels something was drawn on.
    function ink(image) {
        let count = 0
        for (let y = 0; y < image.height; ++y)
            for (let x = 0; x < image.width; ++x)
                if (!Qt.colorEqual(image.pixel(x, y), "#ffffff"))
                    ++count
        return count
    }

    // Whether `pixel` is `colour` laid over white, to within rounding.
    function over_white(pixel, colour) {
        const want = Qt.tint("#ffffff", colour)
        return Math.abs(pixel.r - want.r) < 0.005 && Math.abs(pixel.g - want.g) < 0.005
            && Math.abs(pixel.b - want.b) < 0.005
    }
}
