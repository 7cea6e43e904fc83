// The dressing rules: which named children of an item's drawing become the pictures of which
// parts. Layering is the skeleton pack's bone order, never decided here.

#include "app/Mannequin.h"

#include "app/util/GameConfig/Equip.h"

#include "platform/vector/Drawing.h"
#include "platform/vector/DrawingDefinition.h"

// Each entry ties an item type to the rule that knows its parts. Types sharing a rule share its
// parts, so they replace one another: "hat" and "divinghood" both fill head_hat, and whichever is
// dressed last is the one seen. The equip_fixed_ rules, equip_face_fixed_marking and
// equip_shirt_inner have no type here, so dress() does not reach them by name.
void Mannequin::init_equip_func()
{
    m_equip_func_dict = {
        { "hair", &Mannequin::equip_hair },
        { "eyes", &Mannequin::equip_eyes },
        { "eyebrows", &Mannequin::equip_eyebrows },
        { "mouth", &Mannequin::equip_mouth },
        { "head-cover", &Mannequin::equip_face_acc },
        { "facial", &Mannequin::equip_face_facial },
        { "face-other", &Mannequin::equip_face_marking },
        { "specs", &Mannequin::equip_eye_accessory },
        { "goggles", &Mannequin::equip_eye_accessory },
        { "ear", &Mannequin::equip_ear },
        { "earring", &Mannequin::equip_earring },
        { "hat", &Mannequin::equip_hat },
        { "divinghood", &Mannequin::equip_hat },
        { "top-inner", &Mannequin::equip_shirt },
        { "top-outer", &Mannequin::equip_jacket },
        { "bot-inner", &Mannequin::equip_pants },
        { "bot-outer", &Mannequin::equip_skirt },
        { "scarf", &Mannequin::equip_scarf },
        { "necklace", &Mannequin::equip_body_top_acc },
        { "tie", &Mannequin::equip_tie },
        { "fullsuitereplace_inner", &Mannequin::equip_full_suit_inner },
        { "fullsuitereplace", &Mannequin::equip_full_suit },
        { "divingsuit", &Mannequin::equip_full_suit },
        { "airtank", &Mannequin::equip_air_tank },
        { "tail", &Mannequin::equip_body_back_acc },
        { "watch", &Mannequin::equip_arm_acc },
        { "hand-held", &Mannequin::equip_hand_acc_holder },
        { "gloves", &Mannequin::equip_gloves },
        { "divinggloves", &Mannequin::equip_gloves },
        { "socks", &Mannequin::equip_socks },
        { "stockings", &Mannequin::equip_socks },
        { "boots", &Mannequin::equip_shoes },
        { "shoes", &Mannequin::equip_shoes },
        { "flippers", &Mannequin::equip_shoes },
    };
}

// A type without a rule is ignored and changes nothing. A known type with a null item still runs
// its rule, which is how that type is taken off.
void Mannequin::dress(std::string_view type, Equip const* equip)
{
    if (auto rule = m_equip_func_dict.find(type); rule != m_equip_func_dict.end())
        (this->*rule->second)(equip);
}

// Every simple rule ends here. Each pair names a part of the mannequin and the child of the item's
// drawing that becomes its picture. With no item, or an item without a definition, all the listed
// parts are hidden, so a rule must list every part it can fill or taking the item off would leave
// pieces behind.
void Mannequin::dress_pairs(Equip const* equip, std::vector<Pair> const& pairs)
{
    auto const definition = equip ? equip->item_class : nullptr;
    if (!definition) {
        for (auto const& pair : pairs)
            hide(pair.part);
        return;
    }
    // One drawing serves all the pairs. A child it lacks is still passed on as null, so each
    // listed part is updated and none is skipped.
    vx::Drawing const drawing = definition->make_drawing();
    for (auto const& pair : pairs)
        update_bone_display(part(pair.part), drawing.child(pair.child), definition);
}

// Child names belong to the item's own drawing, part names to the mannequin. Hair, hats, ears and
// earrings all draw a child called "head", yet each goes to a part of its own, so they can be worn
// together. Front and back hair are separate parts so that the bone order can place them at
// different depths.
void Mannequin::equip_hair(Equip const* equip)
{
    dress_pairs(equip, { { "head_hair_front", "head" }, { "head_hair_back", "head_back" } });
}

void Mannequin::equip_hat(Equip const* equip)
{
    dress_pairs(equip, { { "head_hat", "head" } });
}

// Specs and goggles both come here and so replace each other. The child has the same name as in
// equip_face_acc, but the part differs, so a face accessory stays on.
void Mannequin::equip_eye_accessory(Equip const* equip)
{
    dress_pairs(equip, { { "head_eye_acc", "face_acc" } });
}

void Mannequin::equip_ear(Equip const* equip)
{
    dress_pairs(equip, { { "head_ear_front", "head" }, { "head_ear_back", "head_back" } });
}

void Mannequin::equip_earring(Equip const* equip)
{
    dress_pairs(equip, { { "head_earring", "head" } });
}

void Mannequin::equip_face_acc(Equip const* equip)
{
    dress_pairs(equip, { { "head_face_acc", "face_acc" } });
}

// The names cross over here: the child "face_marking" fills the part face_facial, while the part
// face_marking is filled from "head" by equip_face_marking. Matching them up by name would swap
// the two rules' pictures.
void Mannequin::equip_face_facial(Equip const* equip)
{
    dress_pairs(equip, { { "face_facial", "face_marking" } });
}

void Mannequin::equip_face_marking(Equip const* equip)
{
    dress_pairs(equip, { { "face_marking", "head" } });
}

void Mannequin::equip_eyebrows(Equip const* equip)
{
    dress_pairs(equip, { { "face_left_brow", "eyebrows_left" }, { "face_right_brow", "eyebrows_right" } });
}

void Mannequin::equip_eyes(Equip const* equip)
{
    dress_pairs(equip, { { "face_left_eye", "eyes_left" }, { "face_right_eye", "eyes_right" } });
}

void Mannequin::equip_mouth(Equip const* equip)
{
    dress_pairs(equip, { { "face_mouth", "mouth" } });
}

// Necklace, scarf and tie each draw a child "body_top" into a part of their own, so putting on one
// leaves the other two alone.
void Mannequin::equip_body_top_acc(Equip const* equip)
{
    dress_pairs(equip, { { "body_top_acc", "body_top" } });
}

void Mannequin::equip_scarf(Equip const* equip)
{
    dress_pairs(equip, { { "body_top_scarf", "body_top" } });
}

void Mannequin::equip_tie(Equip const* equip)
{
    dress_pairs(equip, { { "body_top_tie", "body_top" } });
}

// Full suits use this rule too, so a suit and a shirt fill the same parts and the later one wins.
// It is also the one top that fills back parts; these are distinct from the parts of the air tank
// and the back accessory, which read children of the same names.
void Mannequin::equip_shirt(Equip const* equip)
{
    dress_pairs(equip,
        {
            { "body_top_shirt", "body_top" },
            { "body_bot_shirt", "body_bot" },
            { "arm_front_top_sleeve", "arm_front_top" },
            { "arm_front_bot_sleeve", "arm_front_bot" },
            { "arm_back_top_sleeve", "arm_back_top" },
            { "arm_back_bot_sleeve", "arm_back_bot" },
            { "body_top_back", "body_top_back" },
            { "body_bot_back", "body_bot_back" },
        });
}

// The same as equip_shirt but for the two lower sleeves, which go to the _inner parts so that the
// bone order can layer them differently. A null item here hides the _inner sleeves and leaves
// those of equip_shirt as they are.
void Mannequin::equip_shirt_inner(Equip const* equip)
{
    dress_pairs(equip,
        {
            { "body_top_shirt", "body_top" },
            { "body_bot_shirt", "body_bot" },
            { "arm_front_top_sleeve", "arm_front_top" },
            { "arm_front_bot_sleeve_inner", "arm_front_bot" },
            { "arm_back_top_sleeve", "arm_back_top" },
            { "arm_back_bot_sleeve_inner", "arm_back_bot" },
            { "body_top_back", "body_top_back" },
            { "body_bot_back", "body_bot_back" },
        });
}

// Reads the same child names as the shirt but fills only jacket parts, so a jacket can be put on
// or taken off without redrawing the shirt.
void Mannequin::equip_jacket(Equip const* equip)
{
    dress_pairs(equip,
        {
            { "body_top_jacket", "body_top" },
            { "body_bot_jacket", "body_bot" },
            { "arm_front_top_jacket", "arm_front_top" },
            { "arm_front_bot_jacket", "arm_front_bot" },
            { "arm_back_top_jacket", "arm_back_top" },
            { "arm_back_bot_jacket", "arm_back_bot" },
        });
}

void Mannequin::equip_pants(Equip const* equip)
{
    dress_pairs(equip,
        {
            { "body_bot_pants", "body_bot" },
            { "leg_front_top_pants", "leg_front_top" },
            { "leg_front_bot_pants", "leg_front_bot" },
            { "leg_back_top_pants", "leg_back_top" },
            { "leg_back_bot_pants", "leg_back_bot" },
        });
}

// Skirt parts are separate from trouser parts, so both can be worn. The order of the pairs has no
// effect on layering, and each pair fills a different part.
void Mannequin::equip_skirt(Equip const* equip)
{
    dress_pairs(equip,
        {
            { "body_bot_skirt", "body_bot" },
            { "leg_front_top_skirt", "leg_front_top" },
            { "leg_back_top_skirt", "leg_back_top" },
            { "leg_front_bot_skirt", "leg_front_bot" },
            { "leg_back_bot_skirt", "leg_back_bot" },
        });
}

void Mannequin::equip_air_tank(Equip const* equip)
{
    dress_pairs(equip, { { "body_top_back_airtank", "body_top_back" } });
}

void Mannequin::equip_body_back_acc(Equip const* equip)
{
    dress_pairs(equip, { { "body_top_back_acc", "body_top_back" }, { "body_bot_back_acc", "body_bot_back" } });
}

void Mannequin::equip_gloves(Equip const* equip)
{
    dress_pairs(equip,
        {
            { "arm_front_top_glove", "arm_front_top" },
            { "arm_front_bot_glove", "arm_front_bot" },
            { "arm_back_top_glove", "arm_back_top" },
            { "arm_back_bot_glove", "arm_back_bot" },
        });
}

void Mannequin::equip_arm_acc(Equip const* equip)
{
    dress_pairs(equip,
        {
            { "arm_front_top_accessory", "arm_front_top" },
            { "arm_front_bot_accessory", "arm_front_bot" },
            { "arm_back_top_accessory", "arm_back_top" },
            { "arm_back_bot_accessory", "arm_back_bot" },
        });
}

// Only the front lower arm has a holder part, so a held item never shows on the back arm.
void Mannequin::equip_hand_acc_holder(Equip const* equip)
{
    dress_pairs(equip, { { "arm_front_bot_holder", "arm_front_bot" } });
}

// Socks reach up the whole leg, so stockings share the rule. Shoes do the same with parts of their
// own, which lets boots cover the leg while the socks stay on.
void Mannequin::equip_socks(Equip const* equip)
{
    dress_pairs(equip,
        {
            { "foot_front_socks", "foot_front" },
            { "foot_back_socks", "foot_back" },
            { "leg_front_top_socks", "leg_front_top" },
            { "leg_front_bot_socks", "leg_front_bot" },
            { "leg_back_top_socks", "leg_back_top" },
            { "leg_back_bot_socks", "leg_back_bot" },
        });
}

void Mannequin::equip_shoes(Equip const* equip)
{
    dress_pairs(equip,
        {
            { "foot_front_shoe", "foot_front" },
            { "foot_back_shoe", "foot_back" },
            { "leg_front_top_shoe", "leg_front_top" },
            { "leg_front_bot_shoe", "leg_front_bot" },
            { "leg_back_top_shoe", "leg_back_top" },
            { "leg_back_bot_shoe", "leg_back_bot" },
        });
}

namespace {

// Makes a drawing only to ask whether it has a child "head". No item or no definition counts as
// having none.
bool has_head(Equip const* equip)
{
    return equip && equip->item_class && equip->item_class->make_drawing().child("head");
}

}

// A suit is worn as a hat, a shirt and trousers, and so takes over the parts of those items. Its
// child "body_bot" is used twice, for body_bot_shirt and for body_bot_pants.
void Mannequin::equip_full_suit(Equip const* equip)
{
    // Without this test a suit that has no "head" child would still update head_hat and so disturb
    // a hat worn separately.
    if (has_head(equip))
        equip_hat(equip);
    equip_shirt(equip);
    equip_pants(equip);
}

void Mannequin::equip_full_suit_inner(Equip const* equip)
{
    if (has_head(equip))
        equip_hat(equip);
    equip_shirt_inner(equip);
    equip_pants(equip);
}

// Fixed brows stand in for the mannequin's own and live in parts of their own, so the own picture
// is kept while it is hidden. A null item hides only the fixed parts; it does not show the own
// brows again, so that is left to the caller.
void Mannequin::equip_fixed_eyebrows(Equip const* equip)
{
    auto const definition = equip ? equip->item_class : nullptr;
    if (!definition) {
        hide("face_left_fixed_brow");
        hide("face_right_fixed_brow");
        return;
    }
    // Own and fixed brows are different parts and would both be seen if the own ones stayed
    // visible.
    hide("face_left_brow");
    hide("face_right_brow");
    dress_pairs(equip, { { "face_left_fixed_brow", "eyebrows_left" }, { "face_right_fixed_brow", "eyebrows_right" } });
}

// Unlike the brows, each eye is decided on its own. If a drawing has "eyes_left" but no
// "eyes_right", the left eye is replaced while the right one keeps the mannequin's own. A null
// item hides both fixed eyes and leaves the own ones as they were.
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
    for (auto const& side : { Side { "face_left_eye", "face_left_fixed_eye", "eyes_left" },
             Side { "face_right_eye", "face_right_fixed_eye", "eyes_right" } }) {
        if (auto const* child = drawing.child(side.child)) {
            hide(side.own);
            update_bone_display(part(side.fixed), child, definition);
        } else {
            // An earlier item may have hidden this eye, so it has to be shown again and not merely
            // left alone.
            show(side.own);
            hide(side.fixed);
        }
    }
}

// Works as the fixed brows do: the own mouth is hidden while a fixed one is on, and a null item
// hides the fixed one without bringing the own one back.
void Mannequin::equip_fixed_mouth(Equip const* equip)
{
    if (!equip || !equip->item_class) {
        hide("face_fixed_mouth");
        return;
    }
    hide("face_mouth");
    dress_pairs(equip, { { "face_fixed_mouth", "mouth" } });
}

// Nothing is hidden here, so a fixed marking is seen together with the mannequin's own
// face_marking.
void Mannequin::equip_face_fixed_marking(Equip const* equip)
{
    dress_pairs(equip, { { "face_fixed_marking", "head" } });
}
