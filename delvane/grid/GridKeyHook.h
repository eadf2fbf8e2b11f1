// The grid's Tab key: while a grid holds the focus, an application-wide key filter takes every
// Tab (and Shift+Tab) before any window sees it and moves the grid to its next (previous) cell;
// past the last cell (before the first) and on Ctrl+Tab (Ctrl+Shift+Tab) the keyboard leaves the
// grid for the next (previous) control. One hook per thread at a time.
#pragma once

class qfGrid;

void InstallGridKeyHook(qfGrid *Grid);
void RemoveGridKeyHook();
// The grid the hook serves; nullptr when no hook is installed.
qfGrid *hookedGrid();
