#pragma once

// Start on a game controller in the window's menu: Enter, as in the name
// edit, so it starts a new game; over an open message box, Enter on the
// box, which closes it. During a game Start stays P.

class KeyboardAndPads;
class TForm1;

// For as long as both live; the window may go first.
void ConnectPadStart(KeyboardAndPads& keys, TForm1& form);
