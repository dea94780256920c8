/*
 * Pairs column names with the struct members that hold them, one table for each of the four
 * records. A table is built on the first call to its Fields() and kept for the rest of the run, so
 * callers share one copy by reference. The column name and the member beside it are spelled alike
 * throughout.
 */
#include "data/records.h"

const std::vector<RecordField<ObjectDataSource>>& ObjectDataSource::Fields() {
    using R = ObjectDataSource;
    // A function-local static is initialised once, even if several threads make the first call
    // together, so the returned reference can be kept.
    static const std::vector<RecordField<R>> fields = {
        {"id", &R::id},
        {"name_jp", &R::name_jp},
        {"name", &R::name},
        {"stat", &R::stat},
        {"section_data", &R::section_data},
        {"action_data", &R::action_data},
        {"trigger_data", &R::trigger_data},
    };
    return fields;
}

const std::vector<RecordField<ProgressDataSource>>& ProgressDataSource::Fields() {
    using R = ProgressDataSource;
    static const std::vector<RecordField<R>> fields = {
        {"id", &R::id},           {"object_name", &R::object_name}, {"clear_stat", &R::clear_stat},
        {"is_hint", &R::is_hint}, {"isclear", &R::isclear},         {"hint_no", &R::hint_no},
    };
    return fields;
}

const std::vector<RecordField<SaveDataSource>>& SaveDataSource::Fields() {
    using R = SaveDataSource;
    // A flag added to the struct also needs a line here, or code that walks the table will not see
    // it.
    static const std::vector<RecordField<R>> fields = {
        {"id", &R::id},
        {"stage", &R::stage},
        {"stageclear_flg", &R::stageclear_flg},
        {"hint1_flg", &R::hint1_flg},
        {"hint2_flg", &R::hint2_flg},
        {"hint3_flg", &R::hint3_flg},
        {"answer1_flg", &R::answer1_flg},
        {"answer2_flg", &R::answer2_flg},
        {"shortstory_flg", &R::shortstory_flg},
        {"minigame1_flg", &R::minigame1_flg},
        {"minigame2_flg", &R::minigame2_flg},
        {"minigame3_flg", &R::minigame3_flg},
        {"minigame4_flg", &R::minigame4_flg},
    };
    return fields;
}

const std::vector<RecordField<DataSource>>& DataSource::Fields() {
    using R = DataSource;
    static const std::vector<RecordField<R>> fields = {
        {"id", &R::id},
        {"stage", &R::stage},
        {"hint1_str", &R::hint1_str},
        {"hint2_str", &R::hint2_str},
        {"hint3_str", &R::hint3_str},
        {"answer1_str", &R::answer1_str},
        {"answer2_str", &R::answer2_str},
    };
    return fields;
}
