#pragma once
// The main window's side of the web page import: what the capture needs of the window (the
// engine, the tree's selection, the bank, the controls gate), handed to the library's import.
namespace tv {

class MainWindow;

// The import of web pages, from the toolbar and the Import menu.
void importWebPages(MainWindow& window);
// Whether the web capture can run here (a browser is installed).
bool webCaptureAvailable();

}  // namespace tv
