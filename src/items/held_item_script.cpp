/*
 * Passes the stat word, the removal list and freshly looked-up copies to restoreHeldItem.
 */
#include "items/held_item_script.h"

void HeldItemScript::InitTask(const std::string& stat) { restoreHeldItem(stat, Delobjctes, copies()); }
