// The records of the game database. Each record is named like its table and lists its
// columns in a field table.
#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/record_field.h"

// One row per tappable object, window, lock and item; `stat` is the saved state.
struct ObjectDataSource {
    static constexpr std::string_view TableName = "ObjectDataSource";
    static const std::vector<RecordField<ObjectDataSource>>& Fields();

    int id = 0;
    std::string name_jp;
    std::string name;
    std::string stat;
    std::string section_data;
    std::string action_data;
    std::string trigger_data;
};

// One row per progress step, in order of play.
struct ProgressDataSource {
    static constexpr std::string_view TableName = "ProgressDataSource";
    static const std::vector<RecordField<ProgressDataSource>>& Fields();

    int id = 0;
    std::string object_name;
    std::string clear_stat;
    int is_hint = 0;
    int isclear = 0;
    int hint_no = 0;
};

// Per-stage flags, for builds that keep them.
struct SaveDataSource {
    static constexpr std::string_view TableName = "SaveDataSource";
    static const std::vector<RecordField<SaveDataSource>>& Fields();

    int id = 0;
    int stage = 0;
    int stageclear_flg = 0;
    int hint1_flg = 0;
    int hint2_flg = 0;
    int hint3_flg = 0;
    int answer1_flg = 0;
    int answer2_flg = 0;
    int shortstory_flg = 0;
    int minigame1_flg = 0;
    int minigame2_flg = 0;
    int minigame3_flg = 0;
    int minigame4_flg = 0;
};

// Per-stage hint and answer texts, for builds that keep them.
struct DataSource {
    static constexpr std::string_view TableName = "DataSource";
    static const std::vector<RecordField<DataSource>>& Fields();

    int id = 0;
    int stage = 0;
    std::string hint1_str;
    std::string hint2_str;
    std::string hint3_str;
    std::string answer1_str;
    std::string answer2_str;
};
