/*
 * Dresses and poses avatars by changing the bones of a skeleton and its child skeletons. Outfit
 * code queues steps between begin_pass and end_pass; end_pass renders the needed drawings on a
 * shared worker pool, applies the steps in order and packs the results into page textures.
 * update_equip dresses a slot's player, falling back to equip_default for an empty slot, and
 * setPose adds the current emoji's pose and fixed face. The bone maps filled at construction must
 * exist before any dressing, and textures are released only after the bones have let go of them.
 */
#include "app/Mannequin.h"

#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"

#include "platform/core/Log.h"
#include "platform/core/WorkerPool.h"
#include "platform/gfx/ColorMatrixFilter.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/TouchEvent.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/PictureAtlas.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/vector/DrawingChild.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <random>
#include <set>
#include <stdexcept>

Mannequin::TouchActions Mannequin::touch_actions;
// Non-owning pointers by id: the constructor enters each mannequin and the destructor takes it out
// again.
std::map<std::string, Mannequin*, std::less<>> Mannequin::s_live;
// Shared by all mannequins. Unless set_workers made one earlier, the first pass that has steps
// creates it.
std::unique_ptr<vx::WorkerPool> Mannequin::s_pool;

namespace {

// The emoji equip set under which only the types in FACE_TYPES are worn from an outfit; the
// fallback clothes below cover the rest.
constexpr std::int64_t FACE_ONLY = 4;
// Equipment ids put on when nothing in the outfit covers the bottom or, for females, the top.
// There is no male top, so a male may stay bare-chested.
constexpr std::int64_t FALLBACK_BOTTOM_MALE = 10185;
constexpr std::int64_t FALLBACK_BOTTOM_FEMALE = 10186;
constexpr std::int64_t FALLBACK_TOP_FEMALE = 10187;

// A bone that carries a child skeleton with skin or dressable parts. Its name doubles as the key
// in m_main_bone_list.
struct MainPart {
    std::string_view bone;
    // Empty for a part without skin.
    std::string_view skin_prefix;
};

// In the order skins are played.
constexpr std::array<MainPart, 17> MAIN_PARTS { {
    { "Head", "head_" },
    { "Body Top", "body_top_" },
    { "Body Bot", "body_bot_" },
    { "Arm Front Top", "arm_front_top_" },
    { "Arm Front Bot", "arm_front_bot_" },
    { "Arm Back Top", "arm_back_top_" },
    { "Arm Back Bot", "arm_back_bot_" },
    { "Leg Front Top", "leg_front_top_" },
    { "Leg Front Bot", "leg_front_bot_" },
    { "Foot Front", "foot_front_" },
    { "Leg Back Top", "leg_back_top_" },
    { "Leg Back Bot", "leg_back_bot_" },
    { "Foot Back", "foot_back_" },
    { "Head Back Holder", "" },
    { "Body Top Back Holders", "" },
    { "Body Bot Back Holders", "" },
    { "Face", "" },
} };

// Where a dressable part is found: first the main bone, then the named bone inside its child
// skeleton.
struct PartBone {
    // The main bone whose child skeleton holds the part; empty for the root skeleton.
    std::string_view main;
    // Unique over the table, unlike the bone name: "Jacket" occurs on several child skeletons, so
    // only the key tells them apart.
    std::string_view key;
    std::string_view bone;
};

// The key's prefix does not decide the holder: "head_hair_front" hangs on "Face" and
// "head_hair_back" on "Head Back Holder". Each entry must name a bone the skeleton has, or
// construction throws.
constexpr std::array<PartBone, 72> DRESSABLE_PARTS { {
    { "Head", "head_ear_front", "Ear Front" },
    { "Head", "head_ear_back", "Ear Back" },
    { "Head", "head_hat", "Hat" },
    { "Head", "head_eye_acc", "Eye Accessory" },
    { "Head", "head_earring", "Earring" },
    { "Head", "head_face_acc", "Face Accessory" },
    { "Head Back Holder", "head_hair_back", "Head Back" },
    { "Face", "face_facial", "Face Facial" },
    { "Face", "face_marking", "Face Marking" },
    { "Face", "face_left_brow", "Left Brow" },
    { "Face", "face_right_brow", "Right Brow" },
    { "Face", "face_left_eye", "Left Eye" },
    { "Face", "face_right_eye", "Right Eye" },
    { "Face", "face_mouth", "Mouth" },
    { "Face", "head_hair_front", "Hair Front" },
    { "Body Top", "body_top_acc", "Accessory" },
    { "Body Top", "body_top_scarf", "Scarf" },
    { "Body Top", "body_top_tie", "Tie" },
    { "Body Top", "body_top_jacket", "Jacket" },
    { "Body Top", "body_top_shirt", "Shirt" },
    { "Body Bot", "body_bot_jacket", "Jacket" },
    { "Body Bot", "body_bot_shirt", "Shirt" },
    { "Body Bot", "body_bot_skirt", "Skirt" },
    { "Body Bot", "body_bot_pants", "Pants" },
    { "Body Bot", "body_bot_socks", "Socks" },
    { "Body Top Back Holders", "body_top_back", "Body Top Back" },
    { "Body Top Back Holders", "body_top_back_airtank", "Body Top Back Airtank" },
    { "Body Top Back Holders", "body_top_back_acc", "Body Top Back Accessory" },
    { "Body Bot Back Holders", "body_bot_back", "Body Bot Back" },
    { "Body Bot Back Holders", "body_bot_back_acc", "Body Bot Back Accessory" },
    { "Arm Front Top", "arm_front_top_accessory", "Accessory" },
    { "Arm Front Top", "arm_front_top_jacket", "Jacket" },
    { "Arm Front Top", "arm_front_top_sleeve", "Sleeve" },
    { "Arm Front Top", "arm_front_top_glove", "Glove" },
    { "Arm Front Bot", "arm_front_bot_accessory", "Accessory" },
    { "Arm Front Bot", "arm_front_bot_jacket", "Jacket" },
    { "Arm Front Bot", "arm_front_bot_sleeve", "Sleeve" },
    { "Arm Front Bot", "arm_front_bot_glove", "Glove" },
    { "Arm Front Bot", "arm_front_bot_sleeve_inner", "Sleeve Inner" },
    { "Arm Front Bot", "arm_front_bot_holder", "Holder" },
    { "Arm Back Top", "arm_back_top_accessory", "Accessory" },
    { "Arm Back Top", "arm_back_top_jacket", "Jacket" },
    { "Arm Back Top", "arm_back_top_sleeve", "Sleeve" },
    { "Arm Back Top", "arm_back_top_glove", "Glove" },
    { "Arm Back Bot", "arm_back_bot_accessory", "Accessory" },
    { "Arm Back Bot", "arm_back_bot_jacket", "Jacket" },
    { "Arm Back Bot", "arm_back_bot_sleeve", "Sleeve" },
    { "Arm Back Bot", "arm_back_bot_glove", "Glove" },
    { "Arm Back Bot", "arm_back_bot_sleeve_inner", "Sleeve Inner" },
    { "Leg Front Top", "leg_front_top_jacket", "Jacket" },
    { "Leg Front Top", "leg_front_top_skirt", "Skirt" },
    { "Leg Front Top", "leg_front_top_shoe", "Shoe" },
    { "Leg Front Top", "leg_front_top_pants", "Pants" },
    { "Leg Front Top", "leg_front_top_socks", "Socks" },
    { "Leg Front Bot", "leg_front_bot_skirt", "Skirt" },
    { "Leg Front Bot", "leg_front_bot_shoe", "Shoe" },
    { "Leg Front Bot", "leg_front_bot_pants", "Pants" },
    { "Leg Front Bot", "leg_front_bot_socks", "Socks" },
    { "Leg Back Top", "leg_back_top_jacket", "Jacket" },
    { "Leg Back Top", "leg_back_top_skirt", "Skirt" },
    { "Leg Back Top", "leg_back_top_shoe", "Shoe" },
    { "Leg Back Top", "leg_back_top_pants", "Pants" },
    { "Leg Back Top", "leg_back_top_socks", "Socks" },
    { "Leg Back Bot", "leg_back_bot_skirt", "Skirt" },
    { "Leg Back Bot", "leg_back_bot_shoe", "Shoe" },
    { "Leg Back Bot", "leg_back_bot_pants", "Pants" },
    { "Leg Back Bot", "leg_back_bot_socks", "Socks" },
    { "Foot Front", "foot_front_shoe", "Shoe" },
    { "Foot Front", "foot_front_socks", "Socks" },
    { "Foot Back", "foot_back_shoe", "Shoe" },
    { "Foot Back", "foot_back_socks", "Socks" },
    { "", "filler", "Filler" },
} };

// Parts for features dictated by the emoji. They are separate bones, so setPose can switch back to
// the ordinary brows, eyes or mouth by visibility alone, without rendering those again.
constexpr std::array<PartBone, 6> FIXED_PARTS { {
    { "Face", "face_left_fixed_brow", "Left Fixed Brow" },
    { "Face", "face_right_fixed_brow", "Right Fixed Brow" },
    { "Face", "face_left_fixed_eye", "Left Fixed Eye" },
    { "Face", "face_right_fixed_eye", "Right Fixed Eye" },
    { "Face", "face_fixed_mouth", "Fixed Mouth" },
    { "Face", "face_fixed_marking", "Face Fixed Marking" },
} };

// Equipment types that are still worn when the emoji asks for the face only.
constexpr std::array<std::string_view, 4> FACE_TYPES { "hair", "eyes", "mouth", "eyebrows" };

bool is_face_type(std::string_view type)
{
    return std::find(FACE_TYPES.begin(), FACE_TYPES.end(), type) != FACE_TYPES.end();
}

// The engine is seeded once and kept, so successive calls continue one random sequence.
int random_gender()
{
    static std::mt19937 source { std::random_device {}() };
    return std::bernoulli_distribution(0.5)(source) ? Common::FEMALE : Common::MALE;
}

// Ids other than "1_1", "2" and "3" get the pose of place 1. The result refers into the emoji, so
// it must not outlive it.
std::string const& pose_of(Emoji const& emoji, std::string_view id)
{
    if (id == "1_1")
        return emoji.player_1_1;
    if (id == "2")
        return emoji.player_2;
    if (id == "3")
        return emoji.player_3;
    return emoji.player_1;
}

std::int64_t equip_set_of(Emoji const& emoji, std::string_view id)
{
    if (id == "1_1")
        return emoji.player_1_1_equip_set;
    if (id == "2")
        return emoji.player_2_equip_set;
    if (id == "3")
        return emoji.player_3_equip_set;
    return emoji.player_1_equip_set;
}

// Equipment ids; 0 means the emoji does not fix that feature.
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
    default:
        return { emoji.player_1_fixed_brow, emoji.player_1_fixed_eye, emoji.player_1_fixed_mouth,
            emoji.player_1_face_fixed_marking };
    }
}

Equip const* equipment(std::int64_t id)
{
    return Assets::eq_list.find(id);
}

// Turns a missing bone into an exception naming skeleton and bone, so a pack that does not match
// the tables fails while the mannequin is built instead of leaving null bones in the maps. `where`
// serves the message only.
vx::Bone& bone_named(vx::Skeleton& skeleton, std::string_view name, std::string_view where)
{
    auto* bone = skeleton.find_bone(name);
    if (!bone)
        throw std::runtime_error("Mannequin: the skeleton '" + skeleton.name() + "' (" + std::string(where)
            + ") has no bone '" + std::string(name) + "'");
    return *bone;
}

vx::Skeleton& child_of(vx::Bone& bone)
{
    if (!bone.child())
        throw std::runtime_error("Mannequin: the bone '" + bone.name() + "' shows no child skeleton");
    return *bone.child();
}

}

// The order matters: equip_default looks parts up in the bone maps and rules up in
// m_equip_func_dict, so both are initialised before it runs. The random gender chosen here lasts
// only if equip_default does not replace it, for example when no emoji is current.
Mannequin::Mannequin(std::string id)
    : m_id(std::move(id))
{
    if (!Assets::mannequin_factory)
        throw std::logic_error("Mannequin '" + m_id + "': the skeleton pack is not loaded");
    m_skeleton = Assets::mannequin_factory->build("avatar");
    Assets::skeleton_clock.add(*m_skeleton);
    m_gender = random_gender();
    s_live[m_id] = this;
    init_equip_parts();
    init_equip_func();
    equip_default();
    react_to_touch();
}

Mannequin::~Mannequin()
{
    auto live = s_live.find(m_id);
    // A newer mannequin with the same id may have taken over the entry, and then it must stay.
    if (live != s_live.end() && live->second == this)
        s_live.erase(live);
    // The listener captures this, and the display is shared and may outlive the mannequin, so the
    // listener has to go first.
    if (m_touch_listener)
        display()->remove_listener(m_touch_listener);
    release_page();
}

// "1_1" and "1" both give "p1", which is how the copy shows the same player as place 1.
std::string Mannequin::slot() const
{
    return "p" + m_id.substr(0, 1);
}

std::shared_ptr<vx::SkeletonDisplay> const& Mannequin::display() const
{
    return m_skeleton->display();
}

// The two tables have no key in common, so the order of the lookups does not affect the result.
vx::Bone* Mannequin::part(std::string_view key) const
{
    if (auto found = m_bone_list.find(key); found != m_bone_list.end())
        return found->second;
    if (auto found = m_fixed_bone_list.find(key); found != m_fixed_bone_list.end())
        return found->second;
    return nullptr;
}

Mannequin* Mannequin::find(std::string_view id)
{
    auto found = s_live.find(id);
    return found == s_live.end() ? nullptr : found->second;
}

void Mannequin::set_workers(int workers)
{
    s_pool = std::make_unique<vx::WorkerPool>(workers);
}

// Mannequins stay registered. A worker count given to set_workers is forgotten with the pool; the
// next pass with steps makes a default one.
void Mannequin::reset()
{
    touch_actions = {};
    s_pool.reset();
}

void Mannequin::init_equip_parts()
{
    for (auto const& main : MAIN_PARTS) {
        // "Face" is the one main bone that sits inside another's child skeleton. "Head" must
        // therefore stay ahead of it in MAIN_PARTS, or this lookup would dereference the end
        // iterator.
        auto& bone = main.bone == "Face" ? bone_named(child_of(*m_main_bone_list.find("Head")->second), "Face", "Head")
                                         : bone_named(*m_skeleton, main.bone, "root");
        m_main_bone_list.emplace(main.bone, &bone);
    }
    // An empty main name means the part hangs directly on the root skeleton, as "filler" does.
    auto holder = [&](PartBone const& part) -> vx::Skeleton& {
        return part.main.empty() ? *m_skeleton : child_of(*m_main_bone_list.find(part.main)->second);
    };
    for (auto const& part : DRESSABLE_PARTS)
        m_bone_list.emplace(part.key, &bone_named(holder(part), part.bone, part.main));
    for (auto const& part : FIXED_PARTS)
        m_fixed_bone_list.emplace(part.key, &bone_named(holder(part), part.bone, part.main));
}

void Mannequin::react_to_touch()
{
    if (m_id == "e") {
        display()->set_touchable(false);
        return;
    }
    display()->set_touchable(true);
    m_touch_listener = display()->add_touch_listener([this](vx::TouchEvent& event) {
        if (!event.touch_on(*display(), vx::TouchPhase::Began))
            return;
        // The slot is looked up at each touch, so the same listener follows players being added
        // and removed. An action that was not filled in does nothing.
        auto const& action = GameState::player_at(slot()) ? touch_actions.edit_player : touch_actions.pick_friend;
        if (action)
            action(slot());
    });
}

Emoji const* Mannequin::current_emoji() const
{
    auto found = Assets::emoji_list.find(GameState::curr_emoji);
    return found == Assets::emoji_list.end() ? nullptr : &found->second;
}

// False without a current emoji, and for the editor, which shows the whole outfit whatever the
// emoji's equip set is.
bool Mannequin::wears_face_only() const
{
    auto const* emoji = current_emoji();
    return m_id != "e" && emoji && equip_set_of(*emoji, m_id) == FACE_ONLY;
}

void Mannequin::update_equip()
{
    auto const* player = GameState::player_at(slot());
    if (!player) {
        equip_default();
        return;
    }
    // Takes off the darkening that equip_default may have left while the slot was empty.
    display()->set_filter(nullptr);
    // Stripping plays skin 1, so the player's skin has to be applied after it.
    strip_clothes_and_features();
    change_skin(static_cast<int>(player->skin));

    bool const face_only = wears_face_only();
    OutfitNotes notes;
    begin_pass();
    if (auto preview = player->presets.find("preview"); preview != player->presets.end()) {
        for (auto const& [type, id] : preview->second) {
            // Id 0 means nothing is worn for that type.
            auto const* equip = id ? equipment(id) : nullptr;
            if (!equip || !m_equip_func_dict.contains(type) || (face_only && !is_face_type(type)))
                continue;
            dress(type, equip);
            // Only entries really dressed are noted. In face-only mode a skipped pair of trousers
            // thus leaves bottom_covered false, and the fallback bottom is put on.
            note(type, *equip, notes);
        }
    }
    // Runs inside the pass, after the entries, so its changes override theirs and are rendered
    // together with them.
    apply_outfit_rules(notes, player->gender);
    end_pass();
}

void Mannequin::note(std::string_view type, Equip const& equip, OutfitNotes& notes) const
{
    notes.top_covered = notes.top_covered || Equip::covers_top(type);
    notes.bottom_covered = notes.bottom_covered || Equip::covers_bottom(type);
    notes.hides_hair = notes.hides_hair || equip.hide_hair != 0;
    // The first entry with a readable colour wins. One whose text does not parse leaves the value
    // empty, so a later entry can still supply it.
    if (!notes.filler_colour && equip.use_filler != 0)
        notes.filler_colour = parse_colour(equip.filler_colour);
}

void Mannequin::apply_outfit_rules(OutfitNotes const& notes, std::int64_t player_gender)
{
    // A gender other than MALE takes the female bottom, while the fallback top below needs exactly
    // FEMALE.
    if (!notes.bottom_covered)
        equip_pants(equipment(player_gender == Common::MALE ? FALLBACK_BOTTOM_MALE : FALLBACK_BOTTOM_FEMALE));
    if (!notes.top_covered && player_gender == Common::FEMALE)
        equip_shirt(equipment(FALLBACK_TOP_FEMALE));
    if (notes.hides_hair)
        equip_hair(nullptr);
    // Tinting also makes the filler visible, which stripping had hidden.
    if (notes.filler_colour)
        tint("filler", *notes.filler_colour);
}

// Does nothing without a current emoji, so whatever the mannequin wore before stays on.
void Mannequin::equip_default()
{
    auto const* emoji = current_emoji();
    if (!emoji)
        return;
    // Has to come before begin_pass, because stripping closes any open pass.
    strip_clothes_and_features();
    // The copy gets no darkening, and takes its gender from place 1 so that the two outfits match;
    // place 1 must be dressed first for that. Other mannequins draw a new random gender on each
    // call.
    if (m_id != "1_1") {
        auto darkening = std::make_shared<vx::ColorMatrixFilter>();
        darkening->adjust_brightness(-0.5F);
        darkening->adjust_contrast(-0.5F);
        display()->set_filter(std::move(darkening));
        m_gender = random_gender();
    } else if (auto const* place_1 = find("1")) {
        m_gender = place_1->gender();
    }

    bool const face_only = wears_face_only();
    auto const& outfit = m_gender == Common::FEMALE ? Common::DEFAULT_FEMALE_EQUIP : Common::DEFAULT_MALE_EQUIP;
    begin_pass();
    for (int id : outfit) {
        auto const* equip = equipment(id);
        if (!equip || !m_equip_func_dict.contains(equip->type) || (face_only && !is_face_type(equip->type)))
            continue;
        dress(equip->type, equip);
    }
    // The loop skipped the default clothes, so the fallback ones cover the body, with a top for
    // females only.
    if (face_only) {
        equip_pants(equipment(m_gender == Common::MALE ? FALLBACK_BOTTOM_MALE : FALLBACK_BOTTOM_FEMALE));
        if (m_gender == Common::FEMALE)
            equip_shirt(equipment(FALLBACK_TOP_FEMALE));
    }
    end_pass();
}

void Mannequin::setPose()
{
    auto const* emoji = current_emoji();
    if (!emoji || m_id == "e")
        return;
    // The skin is set here too because update_equip, which would also set it, runs only when the
    // equip set changes.
    auto const* player = GameState::player_at(slot());
    if (player)
        change_skin(static_cast<int>(player->skin));
    auto const equip_set = equip_set_of(*emoji, m_id);
    // Re-dressing is costly, so it happens only when the equip set differs from the one last
    // applied. Going from an emoji with set 0 to one with set 4 re-dresses; going on to another
    // with set 4 only changes pose and face.
    if (equip_set != m_preset)
        update_equip();
    m_preset = equip_set;
    m_skeleton->play(pose_of(*emoji, m_id));

    // The first character is enough: "1_1" gives '1' and so the fixed features of place 1.
    auto const fixed = fixed_features_of(*emoji, m_id.front());
    // Opened only now, since update_equip runs and closes a pass of its own.
    begin_pass();
    if (fixed.mouth) {
        equip_fixed_mouth(equipment(fixed.mouth));
    } else {
        // Showing a part changes only its visibility; it keeps the picture it was last dressed
        // with.
        show("face_mouth");
        hide("face_fixed_mouth");
    }
    if (fixed.brow) {
        equip_fixed_eyebrows(equipment(fixed.brow));
    } else {
        show("face_left_brow");
        show("face_right_brow");
        hide("face_left_fixed_brow");
        hide("face_right_fixed_brow");
    }
    if (fixed.eye) {
        equip_fixed_eyes(equipment(fixed.eye));
    } else {
        show("face_left_eye");
        show("face_right_eye");
        hide("face_left_fixed_eye");
        hide("face_right_fixed_eye");
    }
    // Unlike the features above, the fixed marking replaces no ordinary part, so "face_marking" is
    // left as it is.
    if (fixed.marking)
        equip_face_fixed_marking(equipment(fixed.marking));
    else
        hide("face_fixed_marking");
    end_pass();
}

// Animation names are prefix plus number: type 3 plays "head_3" on "Head". Bones without a skin
// prefix or without a child skeleton are passed over.
void Mannequin::change_skin(int type)
{
    auto const number = std::to_string(type);
    for (auto const& main : MAIN_PARTS) {
        if (main.skin_prefix.empty())
            continue;
        if (auto* child = m_main_bone_list.find(main.bone)->second->child())
            child->play(std::string(main.skin_prefix) + number);
    }
}

void Mannequin::strip_clothes_and_features()
{
    // Applies steps still queued, so that none of them can dress a part again after the strip.
    end_pass();
    change_skin(1);
    for (auto& [key, part] : m_bone_list)
        part->set_visible(false);
    for (auto& [key, part] : m_fixed_bone_list)
        part->set_visible(false);
    // The kept bitmaps go as well; otherwise the next build_page would put the old clothes back
    // on.
    m_pictures.clear();
    release_page();
}

// "FF8000" gives 0xFF8000, that is 16744448.
std::optional<std::uint32_t> Mannequin::parse_colour(std::string_view text)
{
    if (text.size() != 6)
        return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars stops at the first character that is no hex digit and reports success for what it
    // read. "0x1234" would pass as 0 without the check that the whole text was used.
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A null child leaves the part unchanged rather than emptying it. `child` is a bare pointer, so
// `keep` travels in the step to hold the drawing until the pass has been rendered and applied.
void Mannequin::update_bone_display(
    vx::Bone* part, vx::DrawingChild const* child, std::shared_ptr<vx::DrawingDefinition const> keep)
{
    if (!child)
        return;
    push({ PartStep::Kind::Dress, part, child, std::move(keep) });
}

void Mannequin::hide(std::string_view key)
{
    push({ PartStep::Kind::Hide, part(key) });
}

void Mannequin::show(std::string_view key)
{
    push({ PartStep::Kind::Show, part(key) });
}

void Mannequin::tint(std::string_view key, std::uint32_t colour)
{
    push({ PartStep::Kind::Tint, part(key), nullptr, nullptr, colour });
}

// Outside a pass a step is carried out at once, as a pass of its own. The step's bone must not be
// null, since apply dereferences it: keys have to come from the part tables.
void Mannequin::push(PartStep step)
{
    m_steps.push_back(std::move(step));
    if (!m_in_pass)
        end_pass();
}

// Passes do not nest: this is a flag, not a count, so the first end_pass closes the pass for
// everyone.
void Mannequin::begin_pass()
{
    m_in_pass = true;
}

// Renders, applies and repacks what was queued. With nothing queued it only closes the pass.
void Mannequin::end_pass()
{
    m_in_pass = false;
    if (m_steps.empty())
        return;
    auto steps = std::move(m_steps);
    m_steps.clear();

    // Only the last picture a part is dressed with in a pass is ever seen.
    std::map<vx::Bone*, std::size_t> last_dress;
    // Later steps overwrite earlier ones: if steps 2 and 5 dress the same bone, only step 5 is
    // rendered.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind == PartStep::Kind::Dress)
            last_dress[steps[i].part] = i;
    // One place per step, so each task writes only its own elements here and in failures, and no
    // lock is needed.
    std::vector<vx::Bitmap> pictures(steps.size());
    std::vector<std::size_t> rendered;
    for (auto const& [part, index] : last_dress)
        rendered.push_back(index);
    // Largest first, so that no large picture is left to one thread at the end while the others
    // wait.
    auto const area = [&](std::size_t index) {
        auto const& bounds = steps[index].child->bounds();
        return bounds.width * bounds.height;
    };
    std::stable_sort(rendered.begin(), rendered.end(), [&](std::size_t l, std::size_t r) { return area(l) > area(r); });

    // Rasterising is pure: it reads only the immutable drawing, so it may leave the main thread.
    if (!s_pool)
        s_pool = std::make_unique<vx::WorkerPool>();
    std::vector<std::string> failures(steps.size());
    // The tasks use locals by reference, and the code below reads their results, so this relies on
    // run returning only once the tasks are done.
    s_pool->run(rendered.size(), [&](std::size_t task) {
        auto const index = rendered[task];
        auto const& child = *steps[index].child;
        // A child that draws nothing gives the part no picture; so does one too large to draw,
        // which must not cost the rest of the outfit.
        if (child.bounds().width <= 0 || child.bounds().height <= 0)
            return;
        // Errors are kept as text inside the task and logged after the run, in step order.
        try {
            pictures[index] = GameUtil::getBitmapFromDrawing(child, AVATAR_SCALE);
        } catch (std::exception const& error) {
            failures[index] = error.what();
        }
    });
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!failures[i].empty())
            vx::Log::warning("Mannequin '" + m_id + "': part '" + steps[i].part->name() + "' gets no picture of '"
                + steps[i].child->name() + "': " + failures[i]);

    // Every step is applied in the order queued, so a later Hide or Show still decides visibility.
    // A Dress step that was superseded gets no picture and merely clears the part.
    for (std::size_t i = 0; i < steps.size(); ++i)
        apply(steps[i],
            steps[i].kind == PartStep::Kind::Dress && last_dress[steps[i].part] == i ? &pictures[i] : nullptr);
    m_skeleton->update_layout();
    bool const dressed = std::any_of(
        steps.begin(), steps.end(), [](PartStep const& step) { return step.kind == PartStep::Kind::Dress; });
    // Hiding, showing or tinting alone repacks only when the skin pictures on show differ from
    // those on the page, as after a skin change.
    if (dressed || shown_pictures() != m_page_pictures)
        build_page();
}

void Mannequin::apply(PartStep const& step, vx::Bitmap* picture)
{
    auto& part = *step.part;
    switch (step.kind) {
    case PartStep::Kind::Dress: {
        // Bounds are in drawing units while the bitmap is AVATAR_SCALE times larger, so the offset
        // is scaled too: a child starting at x = -12.5 is placed at -100.
        auto const& bounds = step.child->bounds();
        // The old picture goes first, so a child that yields none leaves the part visible but
        // empty instead of in its former clothes.
        m_pictures.erase(&part);
        part.clear_texture();
        if (picture && !picture->empty())
            m_pictures[&part] = { std::move(*picture),
                vx::Point {
                    static_cast<float>(bounds.x * AVATAR_SCALE), static_cast<float>(bounds.y * AVATAR_SCALE) } };
        part.set_visible(true);
        break;
    }
    case PartStep::Kind::Hide:
        part.set_visible(false);
        break;
    case PartStep::Kind::Show:
        part.set_visible(true);
        break;
    case PartStep::Kind::Tint:
        part.set_color(step.colour);
        part.set_visible(true);
        break;
    }
}

namespace {

// Descends into child skeletons and gathers pack picture indices, each once. A bone with its own
// texture shows equipment, not a pack picture, and a negative index means no picture.
void collect_shown_pictures(vx::Skeleton const& skeleton, std::set<int>& pictures)
{
    for (auto const& bone : skeleton.bones()) {
        if (bone.child())
            collect_shown_pictures(*bone.child(), pictures);
        else if (!bone.texture() && bone.picture() >= 0)
            pictures.insert(bone.picture());
    }
}

}

std::set<int> Mannequin::shown_pictures() const
{
    std::set<int> shown;
    collect_shown_pictures(*m_skeleton, shown);
    return shown;
}

void Mannequin::build_page()
{
    // The old pages are held until the parts point at the new ones, and only then released.
    auto old_pages = std::move(m_pages);
    m_pages.clear();
    m_page_pictures.clear();
    // With nothing dressed there is nothing to batch, so the skeleton is left without a page.
    if (m_pictures.empty()) {
        m_skeleton->set_picture_page(nullptr, {});
        release(old_pages);
        return;
    }
    // The skin pictures shown now go on the page too, so the dressed avatar draws in one batch.
    auto const shown = shown_pictures();
    auto const& pack_pictures = Assets::mannequin_factory->pack().pictures();
    // The order fixes the atlas numbers: equipment first, then skin pictures. With three dressed
    // parts and pack pictures 7 and 12 shown, places 0 to 2 are the parts, 3 is picture 7 and 4 is
    // picture 12.
    std::vector<vx::Bitmap const*> bitmaps;
    for (auto const& [part, picture] : m_pictures)
        bitmaps.push_back(&picture.bitmap);
    for (int index : shown)
        bitmaps.push_back(&pack_pictures[static_cast<std::size_t>(index)].bitmap);

    vx::PictureAtlas atlas(bitmaps);
    for (auto& page : atlas.take_pages())
        m_pages.push_back(vx::Texture::from_bitmap(std::move(page)));
    // Counts through both loops below, which must visit the pictures in the order they were added
    // to bitmaps.
    std::size_t next = 0;
    for (auto const& [part, picture] : m_pictures) {
        auto const& place = atlas.place(static_cast<int>(next++));
        part->set_texture(m_pages[static_cast<std::size_t>(place.page)], picture.offset,
            vx::Rect { static_cast<float>(place.x), static_cast<float>(place.y), static_cast<float>(place.width),
                static_cast<float>(place.height) });
    }
    // Indexed by pack picture number, not by atlas place; pictures not on the page keep a default
    // rectangle.
    std::vector<vx::Rect> uv(pack_pictures.size());
    for (int index : shown) {
        auto const slot_on_page = static_cast<int>(next++);
        // The skeleton is given the first page only, so coordinates on a later page would point
        // into the wrong texture. Equipment parts have no such limit, as each is handed its own
        // page.
        if (atlas.place(slot_on_page).page == 0)
            uv[static_cast<std::size_t>(index)] = atlas.uv(slot_on_page);
    }
    m_skeleton->set_picture_page(m_pages.front(), std::move(uv));
    // Remembered so that end_pass can tell whether the skin pictures have changed since this
    // packing.
    m_page_pictures = shown;
    release(old_pages);
}

// Detaches the parts and the skeleton before releasing the textures they draw from. m_pictures is
// not touched, so a caller that wants the clothes gone clears it as well.
void Mannequin::release_page()
{
    for (auto& [key, part] : m_bone_list)
        part->clear_texture();
    for (auto& [key, part] : m_fixed_bone_list)
        part->clear_texture();
    m_skeleton->set_picture_page(nullptr, {});
    release(m_pages);
    m_pages.clear();
    m_page_pictures.clear();
}

// Releases the textures explicitly instead of waiting for the last shared pointer to go, so no
// bone may still be using these pages.
void Mannequin::release(std::vector<std::shared_ptr<vx::Texture>> const& pages)
{
    for (auto const& page : pages)
        page->release();
}
