#pragma once

// ZUK_AUTO_ANSWER_DIALOGS=1 (for scripted runs such as the end-to-end test): every message box is
// answered with its default button and its text goes to standard error; any other dialog is
// rejected. Off unless the variable is set.
void installAutoAnswerIfAsked();
