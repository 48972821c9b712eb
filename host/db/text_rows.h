#pragma once
// Bulk reads of small text rows: a SELECT run once, each row handed over as text straight from
// the engine, without the record set's keys, windows and values. For loading whole tables into
// memory (the segmentation dictionaries read a few hundred thousand rows).

#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace vaxor::db {

class Connection;

// One column of a row: the text (numbers as the engine prints them), nullopt for NULL. Valid
// only during the call that receives it.
using TextColumn = std::optional<std::u16string_view>;

// Runs a SELECT in either legacy dialect and calls `visit` for each row in the statement's
// order. ScriptError 3704 when the connection is closed; statement failures as Execute raises
// them.
void forEachTextRow(Connection& connection, std::u16string_view statement,
                    const std::function<void(std::span<const TextColumn>)>& visit);

}  // namespace vaxor::db
