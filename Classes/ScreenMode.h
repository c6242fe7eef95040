#pragma once

namespace sw {

class Node;

// Flips the full-screen setting (saved at once, and the macro "fullscreen"), shows it on
// `item` (its normal image becomes its parameter "on" or "off") when given, and asks whether
// to quit so the new mode takes effect; Yes ends the application.
void switchScreenMode(Node* item);

} // namespace sw
