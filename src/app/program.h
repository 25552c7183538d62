#pragma once

class QApplication;

namespace kestrel::app {

/// The program as the executable runs it: the single-instance guard, the start-up with its
/// real windows (catalogue, splash, main window, data module with its message boxes, choice
/// windows and document services), the main window on the screen and the event loop.
/// Returns the exit code. `main()` is this call alone, so tests run the very same program.
int runProgram(QApplication &application);

} // namespace kestrel::app
