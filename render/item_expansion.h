#pragma once
// The steps of an item template carried out one after the other on the item text. This is the
// exact form of the template language: the compiled form of render/item_template.h runs it once
// per template on a text whose values are stand-ins, and each item whose values could take part
// in a later step is expanded by it for real.
//
// The text type is a parameter so that the same code runs on page text (std::u16string) and on
// the compiler's text with stand-ins (std::u32string, see item_template.cpp).

#include <optional>
#include <string>
#include <vector>

#include "render/item_steps.h"

namespace vaxor::render {

// The argument of an Argument tag ("[ShowTitle,x]" gives "x"), or nullopt when the tag does not
// split at its commas into exactly two pieces.
template <class Text>
std::optional<Text> tagArgument(const Text& tag) {
  const auto comma = tag.find(typename Text::value_type(u','));
  if (comma == Text::npos || tag.find(typename Text::value_type(u','), comma + 1) != Text::npos) {
    return std::nullopt;
  }
  return tag.substr(comma + 1, tag.size() - comma - 2);
}

// Replaces every tag that begins with `opening`, first tag first: the tag runs from the opening
// to the first "]" after it, and every occurrence of that tag is replaced by its value. Text that
// a value of this step brought in is not searched again for the opening, so a title that holds a
// title tag comes out as it is instead of growing without end; later steps do see it.
template <class Text, class ValueOf>
void expandArgumentTags(Text& item, const Text& opening, ValueOf&& valueOf) {
  using Char = typename Text::value_type;
  std::vector<bool> inserted;  // per character: brought in by this step; empty until then
  auto isInserted = [&](std::size_t i) { return i < inserted.size() && inserted[i]; };
  auto findFree = [&](const Text& what, std::size_t from) {
    std::size_t at = item.find(what, from);
    while (at != Text::npos && isInserted(at)) at = item.find(what, at + 1);
    return at;
  };
  std::size_t from = 0;
  for (;;) {
    const std::size_t start = findFree(opening, from);
    if (start == Text::npos) return;
    const std::size_t close = item.find(Char(u']'), start + opening.size());
    if (close == Text::npos) return;
    const Text tag = item.substr(start, close + 1 - start);
    const Text value = valueOf(tag);

    Text out;
    std::vector<bool> outInserted;
    out.reserve(item.size() + value.size());
    auto copy = [&](std::size_t from, std::size_t to) {
      out.append(item, from, to - from);
      for (std::size_t i = from; i < to; ++i) outInserted.push_back(isInserted(i));
    };
    std::size_t done = 0;
    // No occurrence lies before `start`: it begins with the opening, and `start` is the first
    // opening outside inserted text. Occurrences of a tag never overlap (it holds one "]", last).
    for (std::size_t at = start; at != Text::npos; at = findFree(tag, done)) {
      copy(done, at);
      out += value;
      outInserted.insert(outInserted.end(), value.size(), true);
      done = at + tag.size();
    }
    copy(done, item.size());
    item = std::move(out);
    inserted = std::move(outInserted);
    from = start;
  }
}

// Every occurrence of `pattern` replaced by `value`, left to right, without looking at the
// replacements again.
template <class Text>
void replaceEvery(Text& item, const Text& pattern, const Text& value) {
  std::size_t at = item.find(pattern);
  if (at == Text::npos) return;
  Text out;
  std::size_t done = 0;
  for (; at != Text::npos; at = item.find(pattern, done)) {
    out.append(item, done, at - done);
    out += value;
    done = at + pattern.size();
  }
  out.append(item, done, Text::npos);
  item = std::move(out);
}

// "&#91;" becomes "[" and then "&#93;" becomes "]". One pass does both: neither replacement can
// make or break an occurrence of the other.
template <class Text>
void replaceBracketEntities(Text& item) {
  using Char = typename Text::value_type;
  const std::size_t first = item.find(Char(u'&'));
  if (first == Text::npos) return;
  Text out(item, 0, first);
  for (std::size_t i = first; i < item.size(); ++i) {
    const Char c = item[i];
    if (c == Char(u'&') && i + 4 < item.size() && item[i + 1] == Char(u'#') &&
        item[i + 2] == Char(u'9') && (item[i + 3] == Char(u'1') || item[i + 3] == Char(u'3')) &&
        item[i + 4] == Char(u';')) {
      out += item[i + 3] == Char(u'1') ? Char(u'[') : Char(u']');
      i += 4;
    } else {
      out += c;
    }
  }
  item = std::move(out);
}

// The whole template language on one item. `argumentValue(stepIndex, argument)` and
// `simpleValue(stepIndex)` give the values as the item's text type; `itemType` selects the
// type-bound simple steps (nullopt: all of them run).
template <class Text, class Widen, class ArgumentValue, class SimpleValue>
void expandStepByStep(Text& item, ItemSteps steps, std::optional<int32_t> itemType, Widen&& widen,
                      ArgumentValue&& argumentValue, SimpleValue&& simpleValue) {
  for (std::size_t s = 0; s < steps.size(); ++s) {
    const ItemStep& step = steps[s];
    switch (step.kind) {
      case StepKind::Argument:
        expandArgumentTags(item, widen(step.pattern), [&](const Text& tag) -> Text {
          const std::optional<Text> argument = tagArgument(tag);
          if (!argument) return widen(step.errorText);
          return argumentValue(s, tag, *argument);
        });
        break;
      case StepKind::Entities:
        replaceBracketEntities(item);
        break;
      case StepKind::Simple: {
        if (step.itemType != 0 && itemType && step.itemType != *itemType) break;
        const Text pattern = widen(step.pattern);
        if (item.find(pattern) != Text::npos) replaceEvery(item, pattern, simpleValue(s));
        break;
      }
    }
  }
}

}  // namespace vaxor::render
