// How a record of the game database names its columns: a field table (column name -> member,
// in column order), which is all the SQLite layer needs to create a table and to fill records
// from query results.
#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class ColumnType { Integer, Text };

template <class R>
struct RecordField {
    std::string_view name;
    std::variant<int R::*, std::string R::*> member;

    ColumnType type() const { return member.index() == 0 ? ColumnType::Integer : ColumnType::Text; }
};

// Looks a result column up in a record's field table; none when the record has no such field.
template <class R>
const RecordField<R>* FindField(std::string_view column) {
    for (const auto& f : R::Fields())
        if (f.name == column) return &f;
    return nullptr;
}
