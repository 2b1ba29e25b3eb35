#pragma once

// A folder with code that app/CMakeLists.txt does not declare.
