// The dressing rules: which named children of an item's drawing become the pictures of which
// parts. Layering is the skeleton pack's bone order, never decided here.

#include "app/Mannequin.h"

#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/Equip.h"

#include "platform/vector/Drawing.h"
#include "platform/vector/DrawingDefinition.h"

#include <charconv>

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// The rules of the common shape: (part, child) pairs, in order.
constexpr Pair EQUIP_HAIR[] { { "head_hair_front", "head" }, { "head_hair_back", "head_back" } };
// Hats, diving hoods and full suits with a "head" child all write to this one part, so the item
// dressed last decides what it shows.
constexpr Pair EQUIP_HAT[] { { "head_hat", "head" } };
// Specs and goggles share this rule and so one part: dressing "goggles" with null after "specs"
// hides the specs too.
constexpr Pair EQUIP_EYE_ACCESSORY[] { { "head_eye_acc", "face_acc" } };
constexpr Pair EQUIP_EAR[] { { "head_ear_front", "head" }, { "head_ear_back", "head_back" } };
constexpr Pair EQUIP_EARRING[] { { "head_earring", "head" } };
constexpr Pair EQUIP_FACE_ACC[] { { "head_face_acc", "face_acc" } };
// Here "face_marking" names a child inside the item's drawing; in EQUIP_FACE_MARKING below it
// names a part, which is fed from the child "head".
constexpr Pair EQUIP_FACE_FACIAL[] { { "face_facial", "face_marking" } };
constexpr Pair EQUIP_FACE_MARKING[] { { "face_marking", "head" } };
constexpr Pair EQUIP_EYEBROWS[] { { "face_left_brow", "eyebrows_left" }, { "face_right_brow", "eyebrows_right" } };
constexpr Pair EQUIP_EYES[] { { "face_left_eye", "eyes_left" }, { "face_right_eye", "eyes_right" } };
constexpr Pair EQUIP_MOUTH[] { { "face_mouth", "mouth" } };
constexpr Pair EQUIP_BODY_TOP_ACC[] { { "body_top_acc", "body_top" } };
constexpr Pair EQUIP_SCARF[] { { "body_top_scarf", "body_top" } };
constexpr Pair EQUIP_TIE[] { { "body_top_tie", "body_top" } };
// Full suits and the female fallback top are dressed by this rule as well, so a change here
// reaches them too.
constexpr Pair EQUIP_SHIRT[] {
    { "body_top_shirt", "body_top" },
    { "body_bot_shirt", "body_bot" },
    { "arm_front_top_sleeve", "arm_front_top" },
    { "arm_front_bot_sleeve", "arm_front_bot" },
    { "arm_back_top_sleeve", "arm_back_top" },
    { "arm_back_bot_sleeve", "arm_back_bot" },
    { "body_top_back", "body_top_back" },
    { "body_bot_back", "body_bot_back" },
};
// The inner suit's: the lower arms go to the inner sleeves.
constexpr Pair EQUIP_SHIRT_INNER[] {
    { "body_top_shirt", "body_top" },
    { "body_bot_shirt", "body_bot" },
    { "arm_front_top_sleeve", "arm_front_top" },
    { "arm_front_bot_sleeve_inner", "arm_front_bot" },
    { "arm_back_top_sleeve", "arm_back_top" },
    { "arm_back_bot_sleeve_inner", "arm_back_bot" },
    { "body_top_back", "body_top_back" },
    { "body_bot_back", "body_bot_back" },
};
// These children have the same names as the shirt's but go to jacket parts, so a jacket and a
// shirt can be worn together without one replacing the other.
constexpr Pair EQUIP_JACKET[] {
    { "body_top_jacket", "body_top" },
    { "body_bot_jacket", "body_bot" },
    { "arm_front_top_jacket", "arm_front_top" },
    { "arm_front_bot_jacket", "arm_front_bot" },
    { "arm_back_top_jacket", "arm_back_top" },
    { "arm_back_bot_jacket", "arm_back_bot" },
};
// Full suits and the fallback bottoms use this rule too. The shirt rule also reads "body_bot", so
// a full suit shows that child in two parts, body_bot_shirt and body_bot_pants.
constexpr Pair EQUIP_PANTS[] {
    { "body_bot_pants", "body_bot" },
    { "leg_front_top_pants", "leg_front_top" },
    { "leg_front_bot_pants", "leg_front_bot" },
    { "leg_back_top_pants", "leg_back_top" },
    { "leg_back_bot_pants", "leg_back_bot" },
};
constexpr Pair EQUIP_SKIRT[] {
    { "body_bot_skirt", "body_bot" },
    { "leg_front_top_skirt", "leg_front_top" },
    { "leg_back_top_skirt", "leg_back_top" },
    { "leg_front_bot_skirt", "leg_front_bot" },
    { "leg_back_bot_skirt", "leg_back_bot" },
};
// The child is the one the shirt reads for its back, but the part differs, so a tank does not
// displace the shirt's back.
constexpr Pair EQUIP_AIR_TANK[] { { "body_top_back_airtank", "body_top_back" } };
constexpr Pair EQUIP_BODY_BACK_ACC[] { { "body_top_back_acc", "body_top_back" },
    { "body_bot_back_acc", "body_bot_back" } };
constexpr Pair EQUIP_GLOVES[] {
    { "arm_front_top_glove", "arm_front_top" },
    { "arm_front_bot_glove", "arm_front_bot" },
    { "arm_back_top_glove", "arm_back_top" },
    { "arm_back_bot_glove", "arm_back_bot" },
};
constexpr Pair EQUIP_ARM_ACC[] {
    { "arm_front_top_accessory", "arm_front_top" },
    { "arm_front_bot_accessory", "arm_front_bot" },
    { "arm_back_top_accessory", "arm_back_top" },
    { "arm_back_bot_accessory", "arm_back_bot" },
};
constexpr Pair EQUIP_HAND_ACC_HOLDER[] { { "arm_front_bot_holder", "arm_front_bot" } };
// Socks and shoes read the same six children into different parts, so both can be worn at once.
constexpr Pair EQUIP_SOCKS[] {
    { "foot_front_socks", "foot_front" },
    { "foot_back_socks", "foot_back" },
    { "leg_front_top_socks", "leg_front_top" },
    { "leg_front_bot_socks", "leg_front_bot" },
    { "leg_back_top_socks", "leg_back_top" },
    { "leg_back_bot_socks", "leg_back_bot" },
};
constexpr Pair EQUIP_SHOES[] {
    { "foot_front_shoe", "foot_front" },
    { "foot_back_shoe", "foot_back" },
    { "leg_front_top_shoe", "leg_front_top" },
    { "leg_front_bot_shoe", "leg_front_bot" },
    { "leg_back_top_shoe", "leg_back_top" },
    { "leg_back_bot_shoe", "leg_back_bot" },
};
// The children are those of EQUIP_EYEBROWS, but the parts are separate, so the player's own brows
// stay in place underneath and come back with a plain show and hide.
constexpr Pair EQUIP_FIXED_EYEBROWS[] { { "face_left_fixed_brow", "eyebrows_left" },
    { "face_right_fixed_brow", "eyebrows_right" } };
constexpr Pair EQUIP_FIXED_MOUTH[] { { "face_fixed_mouth", "mouth" } };
constexpr Pair EQUIP_FACE_FIXED_MARKING[] { { "face_fixed_marking", "head" } };

// Item ids in Assets::eq_list, worn where an outfit leaves the bottom or the top bare;
// dress_fallback() picks among them.
constexpr std::int64_t FALLBACK_BOTTOM_MALE = 10185;
constexpr std::int64_t FALLBACK_BOTTOM_FEMALE = 10186;
constexpr std::int64_t FALLBACK_TOP_FEMALE = 10187;

// Tells whether a suit brings its own hood. A null item or one without a drawing counts as having
// none.
bool has_head(Equip const* equip)
{
    return equip && equip->item_class && equip->item_class->make_drawing().child("head");
}

// Six hexadecimal digits RRGGBB; nothing for any other text.
std::optional<std::uint32_t> parse_colour(std::string_view text)
{
    // The length is checked first because from_chars would take shorter text as well: "FFF" would
    // parse as 0x000FFF.
    if (text.size() != 6)
        return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars stops quietly at the first character that is no digit, so the end must be checked
    // too: "12G456" gives 0x12 without an error, but stops after two characters and is refused.
    // "FF8000" is read to its end and gives 0xFF8000.
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Item ids for one player of an emoji; 0 means the emoji does not fix that feature and the
// player's own is shown.
struct FixedFeatures {
    std::int64_t brow;
    std::int64_t eye;
    std::int64_t mouth;
    std::int64_t marking;
};

// The copy shows the fixed features of place 1, so only the slot number counts.
FixedFeatures fixed_features_of(Emoji const& emoji, char slot_number)
{
    switch (slot_number) {
    case '2':
        return { emoji.player_2_fixed_brow, emoji.player_2_fixed_eye, emoji.player_2_fixed_mouth,
            emoji.player_2_face_fixed_marking };
    case '3':
        return { emoji.player_3_fixed_brow, emoji.player_3_fixed_eye, emoji.player_3_fixed_mouth,
            emoji.player_3_face_fixed_marking };
    // Slot 1 and any other character take the first player's features.
    default:
        return { emoji.player_1_fixed_brow, emoji.player_1_fixed_eye, emoji.player_1_fixed_mouth,
            emoji.player_1_face_fixed_marking };
    }
}

}

void Mannequin::init_equip_func()
{
    // Each entry holds either a pair list or a method of its own; the entries with a method leave
    // the list empty, since dress() never looks at it then. Several types may share a list and so
    // compete for the same parts, as "boots", "shoes" and "flippers" do. A new item type needs an
    // entry here, or dress() ignores it.
    m_equip_func_dict = {
        { "hair", { EQUIP_HAIR } },
        { "eyes", { EQUIP_EYES } },
        { "eyebrows", { EQUIP_EYEBROWS } },
        { "mouth", { EQUIP_MOUTH } },
        { "head-cover", { EQUIP_FACE_ACC } },
        { "facial", { EQUIP_FACE_FACIAL } },
        { "face-other", { EQUIP_FACE_MARKING } },
        { "specs", { EQUIP_EYE_ACCESSORY } },
        { "goggles", { EQUIP_EYE_ACCESSORY } },
        { "ear", { EQUIP_EAR } },
        { "earring", { EQUIP_EARRING } },
        { "hat", { EQUIP_HAT } },
        { "divinghood", { EQUIP_HAT } },
        { "top-inner", { EQUIP_SHIRT } },
        { "top-outer", { EQUIP_JACKET } },
        { "bot-inner", { EQUIP_PANTS } },
        { "bot-outer", { EQUIP_SKIRT } },
        { "scarf", { EQUIP_SCARF } },
        { "necklace", { EQUIP_BODY_TOP_ACC } },
        { "tie", { EQUIP_TIE } },
        { "fullsuitereplace_inner", { {}, &Mannequin::equip_full_suit_inner } },
        { "fullsuitereplace", { {}, &Mannequin::equip_full_suit } },
        { "divingsuit", { {}, &Mannequin::equip_full_suit } },
        { "airtank", { EQUIP_AIR_TANK } },
        { "tail", { EQUIP_BODY_BACK_ACC } },
        { "watch", { EQUIP_ARM_ACC } },
        { "hand-held", { EQUIP_HAND_ACC_HOLDER } },
        { "gloves", { EQUIP_GLOVES } },
        { "divinggloves", { EQUIP_GLOVES } },
        { "socks", { EQUIP_SOCKS } },
        { "stockings", { EQUIP_SOCKS } },
        { "boots", { EQUIP_SHOES } },
        { "shoes", { EQUIP_SHOES } },
        { "flippers", { EQUIP_SHOES } },
    };
}

// Puts an item of the given type on; a null item takes off what the type's pair list covers. A
// type without a rule changes nothing.
void Mannequin::dress(std::string_view type, Equip const* equip)
{
    auto rule = m_equip_func_dict.find(type);
    if (rule == m_equip_func_dict.end())
        return;
    if (rule->second.own)
        (this->*rule->second.own)(equip);
    else
        dress_pairs(equip, rule->second.pairs);
}

// Makes the item's drawing once and hands each named child to its part. The pairs are worked
// through even for children the drawing lacks, so a part is also updated when the new item has
// nothing for it and the last one did.
void Mannequin::dress_pairs(Equip const* equip, Pairs pairs)
{
    auto const definition = equip ? equip->item_class : nullptr;
    // Without an item or its drawing, all parts of the rule are hidden; apply_outfit_rules()
    // relies on this to remove the hair.
    if (!definition) {
        for (auto const& [part, child] : pairs)
            hide(part);
        return;
    }
    vx::Drawing const drawing = definition->make_drawing();
    for (auto const& [part, child] : pairs)
        update_bone_display(part, drawing.child(child), definition);
}

// Dresses a suit as a hat, a shirt and pants from one and the same item. The hat part is touched
// only if the suit has a "head" child, so a suit without a hood leaves a hat that is already on.
void Mannequin::equip_full_suit(Equip const* equip)
{
    if (has_head(equip))
        dress_pairs(equip, EQUIP_HAT);
    dress_pairs(equip, EQUIP_SHIRT);
    dress_pairs(equip, EQUIP_PANTS);
}

// Differs from equip_full_suit() only in the shirt list, which sends the lower arms to the inner
// sleeve parts.
void Mannequin::equip_full_suit_inner(Equip const* equip)
{
    if (has_head(equip))
        dress_pairs(equip, EQUIP_HAT);
    dress_pairs(equip, EQUIP_SHIRT_INNER);
    dress_pairs(equip, EQUIP_PANTS);
}

// Collects what one worn item means for the whole outfit. It is meant to be called for each item
// with the same notes, before apply_outfit_rules() reads them; a flag once set stays set, so the
// order of items does not matter for the flags.
void Mannequin::note(std::string_view type, Equip const& equip, OutfitNotes& notes) const
{
    notes.top_covered = notes.top_covered || Equip::covers_top(type);
    notes.bottom_covered = notes.bottom_covered || Equip::covers_bottom(type);
    notes.hides_hair = notes.hides_hair || equip.hide_hair != 0;
    // The first filler colour that can be read wins. An item whose text does not parse leaves the
    // colour empty, so with "red" and then "00FF00" the second item's colour is taken.
    if (!notes.filler_colour && equip.use_filler != 0)
        notes.filler_colour = parse_colour(equip.filler_colour);
}

// Covers what the noted items left bare. The bottom has a fallback for everyone, and any gender
// other than MALE gets the female one; the top has one for FEMALE only, so a bare male top stays
// bare.
void Mannequin::dress_fallback(std::int64_t gender, OutfitNotes const& notes)
{
    if (!notes.bottom_covered)
        dress_pairs(
            Assets::eq_list.find(gender == Common::MALE ? FALLBACK_BOTTOM_MALE : FALLBACK_BOTTOM_FEMALE), EQUIP_PANTS);
    if (!notes.top_covered && gender == Common::FEMALE)
        dress_pairs(Assets::eq_list.find(FALLBACK_TOP_FEMALE), EQUIP_SHIRT);
}

// Runs after the items are dressed and noted: hair dressed later would show again despite
// hides_hair, and a fallback put on earlier could be chosen before the notes are complete.
void Mannequin::apply_outfit_rules(OutfitNotes const& notes, std::int64_t player_gender)
{
    dress_fallback(player_gender, notes);
    if (notes.hides_hair)
        dress_pairs(nullptr, EQUIP_HAIR);
    // The tint comes last, when the fallbacks have been dressed and the hair is settled.
    if (notes.filler_colour)
        tint("filler", *notes.filler_colour);
}

// Switches each facial feature between the player's own part and the one the emoji prescribes.
// Both branches set the parts, because the mannequin may still carry the fixed face of the emoji
// shown before. The first character of m_id picks the player, so the id must not be empty.
void Mannequin::equip_fixed_face(Emoji const& emoji)
{
    auto const fixed = fixed_features_of(emoji, m_id.front());
    if (fixed.mouth) {
        equip_fixed_mouth(Assets::eq_list.find(fixed.mouth));
    } else {
        show("face_mouth");
        hide("face_fixed_mouth");
    }
    if (fixed.brow) {
        equip_fixed_eyebrows(Assets::eq_list.find(fixed.brow));
    } else {
        show("face_left_brow");
        show("face_right_brow");
        hide("face_left_fixed_brow");
        hide("face_right_fixed_brow");
    }
    if (fixed.eye) {
        equip_fixed_eyes(Assets::eq_list.find(fixed.eye));
    } else {
        show("face_left_eye");
        show("face_right_eye");
        hide("face_left_fixed_eye");
        hide("face_right_fixed_eye");
    }
    // A marking has no counterpart to switch off: the player's own face_marking part stays as it
    // is, with the fixed one added or hidden.
    if (fixed.marking)
        dress_pairs(Assets::eq_list.find(fixed.marking), EQUIP_FACE_FIXED_MARKING);
    else
        hide("face_fixed_marking");
}

// Both of the player's own brows are hidden as soon as the item has a drawing, whichever brows
// that drawing contains. Without a drawing only the fixed parts are hidden, and the own brows keep
// their state.
void Mannequin::equip_fixed_eyebrows(Equip const* equip)
{
    if (!equip || !equip->item_class) {
        hide("face_left_fixed_brow");
        hide("face_right_fixed_brow");
        return;
    }
    hide("face_left_brow");
    hide("face_right_brow");
    dress_pairs(equip, EQUIP_FIXED_EYEBROWS);
}

// Decides for each eye separately, which a plain pair list cannot do, as it knows nothing of the
// player's own parts.
void Mannequin::equip_fixed_eyes(Equip const* equip)
{
    auto const definition = equip ? equip->item_class : nullptr;
    if (!definition) {
        hide("face_left_fixed_eye");
        hide("face_right_fixed_eye");
        return;
    }
    vx::Drawing const drawing = definition->make_drawing();
    struct Side {
        std::string_view own;
        std::string_view fixed;
        std::string_view child;
    };
    // With a drawing that has only "eyes_left", the left side hides face_left_eye and fills
    // face_left_fixed_eye, while the right side shows face_right_eye and hides
    // face_right_fixed_eye. So a wink can fix one eye and leave the other to the player.
    for (auto const& side : { Side { "face_left_eye", "face_left_fixed_eye", "eyes_left" },
             Side { "face_right_eye", "face_right_fixed_eye", "eyes_right" } }) {
        if (auto const* child = drawing.child(side.child)) {
            hide(side.own);
            update_bone_display(side.fixed, child, definition);
        } else {
            show(side.own);
            hide(side.fixed);
        }
    }
}

// The own mouth is hidden only once the item is known to have a drawing, so a missing item does
// not remove it.
void Mannequin::equip_fixed_mouth(Equip const* equip)
{
    if (!equip || !equip->item_class) {
        hide("face_fixed_mouth");
        return;
    }
    hide("face_mouth");
    dress_pairs(equip, EQUIP_FIXED_MOUTH);
}
