// The log windows' reach into the program: they are made over the main
// window, and the benchmarks measure its current canvas and open their
// pictures in new untitled document windows of it.
#pragma once

class MainWindow;

// Hands the window to the log windows; called once as the window is built.
void installLogWindowHooks(MainWindow& window);
