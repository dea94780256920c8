// The symbol pictures of a code-lock widget, requested by address. Like any asset load they
// arrive later on the main loop, in no promised order; each arrival fills the widget's entry
// at the position of its address.
#pragma once
#include <string>
#include <vector>

class InputBox;

void loadSymbolPictures(InputBox& box, const std::vector<std::string>& addresses);
