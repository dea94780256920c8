// The letter laid on the iron plate: both are used up and the iron plate 2 is made of them.
// Either close-up can do it, with the other item selected.
#pragma once
#include "items/item_script_base.h"

// `tapped` is the close-up script whose button was tapped; its object goes with `removal`.
void combineLetterAndIronPlate(ItemScriptBase& tapped, engine::ObjList& removal);
