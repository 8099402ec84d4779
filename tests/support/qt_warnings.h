#pragma once
// Any Qt warning fails the running test; the offscreen platform's notices of window operations it
// leaves out (raise, size hints) are facts of the test platform, not faults of the program.
// Installed by each suite's main once its application object exists.
namespace tvtest {

void failTestsOnQtWarnings();

}  // namespace tvtest
