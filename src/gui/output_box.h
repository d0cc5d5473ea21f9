#pragma once

#include "converter_panel.h"

// "Save as" follows the input: a name given for another input gives way to the derived one,
// shown greyed in the box, and several inputs are each saved under their derived name, with the
// box off. Called when an input was chosen and before a conversion, since a path typed into the
// input box is taken only when the typing ends.
void follow_input(const Converter_panel& panel);

// Notes that the name in "Save as" was given for the input chosen now.
void note_output_named(const Converter_panel& panel);
