// The close-up scripts of the items that only need the standard restore.
#pragma once
#include "items/item_common.h"

// Gives each item its own class on top of item_common, with InitTask as the one override.
// ItemScript::Init calls it with the stat word once the room is ready; the override registers the
// item's window copies, if it has any, and ends in standardRestore. The class name carries
// meaning: className() is both the child name searched for in the windows and the name under which
// the item goes back into the box.
class item_airplane_key : public item_common {
public:
    void InitTask(const std::string& stat) override;
};

class item_blind_key : public item_common {
public:
    void InitTask(const std::string& stat) override;
};

class item_fish_bait : public item_common {
public:
    void InitTask(const std::string& stat) override;
};

class item_fishbone_parts : public item_common {
public:
    void InitTask(const std::string& stat) override;
};

class item_iron_plate2 : public item_common {
public:
    void InitTask(const std::string& stat) override;
};

class item_matna_key : public item_common {
public:
    void InitTask(const std::string& stat) override;
};

class item_reheater_memo : public item_common {
public:
    void InitTask(const std::string& stat) override;
};

class item_scale_parts_1 : public item_common {
public:
    void InitTask(const std::string& stat) override;
};

class item_scale_parts_2 : public item_common {
public:
    void InitTask(const std::string& stat) override;
};

// Also removes the screwdriver drawn on the deck table of the room.
class item_screwdriver : public item_common {
public:
    void InitTask(const std::string& stat) override;
};

class item_telescope : public item_common {
public:
    void InitTask(const std::string& stat) override;
};
