#include "render/item_template.h"

#include <algorithm>
#include <array>

#include "render/item_expansion.h"

namespace vaxor::render {
namespace {

// The compiler runs the steps on the template with one stand-in character per value. Stand-ins
// lie above every UTF-16 unit, so no tag, bracket or entity can be made of them.
using StandInText = std::u32string;
constexpr char32_t kFirstStandIn = 0x110000;

bool isStandIn(char32_t c) {
  return c >= kFirstStandIn;
}

StandInText widen(std::u16string_view s) {
  return StandInText(s.begin(), s.end());
}

std::u16string narrow(const StandInText& s) {
  std::u16string out;
  out.reserve(s.size());
  for (char32_t c : s) out.push_back(static_cast<char16_t>(c));
  return out;
}

// The beginnings of "&#91;" and "&#93;": a value after or before one of them could finish it.
constexpr std::array<std::u16string_view, 5> kEntityBeginnings = {u"&", u"&#", u"&#9", u"&#91",
                                                                  u"&#93"};

// Whether the text ends with one of the beginnings, as "x&#9" does.
template <class Text>
bool endsWithEntityBeginning(const Text& text) {
  return std::any_of(kEntityBeginnings.begin(), kEntityBeginnings.end(), [&](auto beginning) {
    return text.size() >= beginning.size() &&
           std::equal(beginning.begin(), beginning.end(), text.end() - beginning.size());
  });
}

}  // namespace

ItemTemplate::ItemTemplate(std::u16string_view text, ItemSteps steps) : text_(text), steps_(steps) {
  compile();
}

// There is one slot per step and argument, and a new slot also marks its field as used.
std::size_t ItemTemplate::slotFor(std::size_t step, std::u16string argument) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].step == step && slots_[i].argument == argument) return i;
  }
  slots_.push_back({step, std::move(argument)});
  usedFields_[steps_[step].field] = true;
  return slots_.size() - 1;
}

void ItemTemplate::compile() {
  const std::size_t n = steps_.size();
  // For each step: whether an Entities step comes after it, and the patterns of the later steps of
  // other kinds. settle and beginsLaterTag check values against these.
  entitiesLater_.assign(n, false);
  patternsLater_.assign(n, {});
  int fields = 0;
  for (std::size_t s = 0; s < n; ++s) {
    // The Entities step's field of -1 adds nothing to the count.
    fields = std::max(fields, steps_[s].field + 1);
    for (std::size_t t = s + 1; t < n; ++t) {
      if (steps_[t].kind == StepKind::Entities) {
        entitiesLater_[s] = true;
      } else {
        patternsLater_[s].push_back(steps_[t].pattern);
      }
    }
  }
  usedFields_.assign(static_cast<std::size_t>(fields), false);
  std::u16string revealed = text_;
  // A tag written with entities still counts as using its field, since a later step can reveal it.
  replaceBracketEntities(revealed);
  for (const ItemStep& step : steps_) {
    if (step.kind == StepKind::Entities) continue;
    if (text_.find(step.pattern) != std::u16string::npos ||
        revealed.find(step.pattern) != std::u16string::npos) {
      usedFields_[step.field] = true;
    }
  }

  StandInText item = widen(text_);
  for (std::size_t s = 0; s < n; ++s) {
    const ItemStep& step = steps_[s];
    switch (step.kind) {
      case StepKind::Argument: {
        bool valueInsideTag = false;
        expandArgumentTags(item, widen(step.pattern), [&](const StandInText& tag) {
          // The tag's extent and its commas would depend on the value inside it.
          if (std::any_of(tag.begin(), tag.end(), isStandIn)) valueInsideTag = true;
          const std::optional<StandInText> argument = tagArgument(tag);
          if (!argument) return widen(step.errorText);
          return StandInText(1, kFirstStandIn + slotFor(s, narrow(*argument)));
        });
        // Leaves pieces_ empty, so render always goes step by step.
        if (valueInsideTag) {
          stepByStepOnly_ = true;
          return;
        }
        break;
      }
      case StepKind::Entities:
        for (std::size_t i = 0; i < item.size(); ++i) {
          // A value right after "&", "&#", "&#9", "&#91" or "&#93" could complete an entity. For
          // example, a literal "&#9" followed by a value "1;" would make a "[", which no slot can
          // model.
          if (isStandIn(item[i]) && endsWithEntityBeginning(item.substr(0, i))) {
            stepByStepOnly_ = true;
            return;
          }
        }
        replaceBracketEntities(item);
        break;
      case StepKind::Simple: {
        const StandInText pattern = widen(step.pattern);
        if (item.find(pattern) != StandInText::npos) {
          replaceEvery(item, pattern, StandInText(1, kFirstStandIn + slotFor(s, {})));
        }
        break;
      }
    }
  }

  // A value after a "[" that is still open could finish a tag that the "[" starts: such slots
  // keep the text from the "[" on for a check of each item's value. Two values after one "[" are
  // beyond that check.
  std::size_t openAt = StandInText::npos;
  bool slotSinceOpen = false;
  for (std::size_t i = 0; i < item.size(); ++i) {
    const char32_t c = item[i];
    if (c == U'[') {
      openAt = i;
      slotSinceOpen = false;
    } else if (c == U']') {
      openAt = StandInText::npos;
    } else if (isStandIn(c)) {
      // This is a second slot after the same open "[": the text before it would hold a value,
      // which openBefore cannot record.
      if (openAt != StandInText::npos && slotSinceOpen) {
        stepByStepOnly_ = true;
        return;
      }
      // For a slot, index is the slot number; for a literal, it is the start of its characters in
      // literals_.
      pieces_.push_back({true, static_cast<std::size_t>(c - kFirstStandIn), 0, {}});
      if (openAt != StandInText::npos)
        pieces_.back().openBefore = narrow(item.substr(openAt, i - openAt));
      slotSinceOpen = true;
      continue;
    }
    if (pieces_.empty() || pieces_.back().isSlot)
      pieces_.push_back({false, literals_.size(), 0, {}});
    literals_.push_back(static_cast<char16_t>(c));
    ++pieces_.back().length;
  }
}

bool ItemTemplate::uses(int field) const {
  return field >= 0 && static_cast<std::size_t>(field) < usedFields_.size() && usedFields_[field];
}

bool ItemTemplate::beginsLaterTag(std::u16string_view text, std::size_t step) const {
  for (std::u16string_view pattern : patternsLater_[step]) {
    // Either the text holds the tag, or it ends with its beginning.
    const std::size_t common = std::min(pattern.size(), text.size());
    // Checked against "[ShowAuthor]", "[ShowAu" matches on its 7 characters as a beginning, and
    // "[ShowAuthor] by" matches on the whole tag. A lone "[" matches every pattern that starts
    // with one.
    if (text.substr(0, common) == pattern.substr(0, common)) return true;
  }
  return false;
}

bool ItemTemplate::settle(std::u16string& value, std::size_t step) const {
  if (entitiesLater_[step]) {
    // A value that ends with an entity beginning could join the literal after it into an entity.
    if (endsWithEntityBeginning(value)) return false;
    // Entities are replaced before the bracket check, since the later Entities step would reveal
    // those brackets too.
    if (value.find(u"&#9") != std::u16string::npos) replaceBracketEntities(value);
  }
  for (std::size_t at = value.find(u'['); at != std::u16string::npos;
       at = value.find(u'[', at + 1)) {
    // Each "[" in the value, revealed ones included, must begin no later tag.
    if (beginsLaterTag(std::u16string_view(value).substr(at), step)) return false;
  }
  return true;
}

void ItemTemplate::render(ItemValues& values, std::u16string& out) const {
  if (!stepByStepOnly_) {
    const int32_t type = values.itemType();
    std::vector<std::u16string> settled(slots_.size());
    bool onePass = true;
    for (std::size_t i = 0; i < slots_.size() && onePass; ++i) {
      const Slot& slot = slots_[i];
      const ItemStep& step = steps_[slot.step];
      // A slot bound to another item type is not asked for. Its tag is written back unchanged
      // below, as the step-by-step form leaves it.
      if (step.itemType != 0 && step.itemType != type) continue;
      std::u16string value = step.kind == StepKind::Argument
                                 ? values.argumentValue(step.field, slot.argument)
                                 : values.simpleValue(step.field);
      // One unsettled value sends the whole item to renderStepByStep.
      onePass = settle(value, slot.step);
      settled[i] = std::move(value);
    }
    for (const Piece& piece : pieces_) {
      if (!onePass) break;
      if (!piece.isSlot || piece.openBefore.empty()) continue;
      const std::size_t step = slots_[piece.index].step;
      if (steps_[step].itemType != 0 && steps_[step].itemType != type) continue;
      // Checks the text from the open "[" through the value, which a check of the value alone
      // would miss.
      onePass = !beginsLaterTag(piece.openBefore + settled[piece.index], step);
    }
    if (onePass) {
      for (const Piece& piece : pieces_) {
        if (!piece.isSlot) {
          out.append(literals_, piece.index, piece.length);
          continue;
        }
        const ItemStep& step = steps_[slots_[piece.index].step];
        if (step.itemType != 0 && step.itemType != type) {
          out += step.pattern;
        } else {
          out += settled[piece.index];
        }
      }
      return;
    }
  }
  renderStepByStep(values, out);
}

void ItemTemplate::renderStepByStep(ItemValues& values, std::u16string& out) const {
  // Values are asked for once per tag even where the steps meet a tag again.
  std::vector<Value> known;
  auto valueOf = [&](std::size_t s, const std::u16string& argument) -> std::u16string {
    for (const Value& v : known) {
      if (v.step == s && v.argument == argument) return v.text;
    }
    const ItemStep& step = steps_[s];
    std::u16string text = step.kind == StepKind::Argument
                              ? values.argumentValue(step.field, argument)
                              : values.simpleValue(step.field);
    known.push_back({s, argument, text});
    return text;
  };
  std::u16string item = text_;
  expandStepByStep(
      item, steps_, values.itemType(), [](std::u16string_view s) { return std::u16string(s); },
      [&](std::size_t s, const std::u16string&, const std::u16string& argument) {
        return valueOf(s, argument);
      },
      [&](std::size_t s) { return valueOf(s, {}); });
  // Appended, so out keeps what the caller wrote before.
  out += item;
}

}  // namespace vaxor::render
