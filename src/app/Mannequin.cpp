/*
 * Builds an avatar's skeleton, finds the bones behind its part keys and dresses them in two
 * stages. The dressing methods first record steps in m_outfit, addressed by bone path; wear() then
 * hands the whole outfit to the dresser together with a worker pool shared by all mannequins. What
 * to show comes from GameState for an avatar on the frame and from set_subject for one off it.
 * update_equip() rebuilds the clothes, while setPose() plays the pose and re-dresses only when the
 * emoji's equip set has changed. The touch actions and the list of live mannequins are shared too.
 */
#include "app/Mannequin.h"

#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"

#include "platform/core/WorkerPool.h"
#include "platform/gfx/ColorMatrixFilter.h"
#include "platform/gfx/TouchEvent.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/vector/DrawingChild.h"

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>

Mannequin::MannequinState Mannequin::s_state;
// Refers to the member inside s_state. reset() assigns to s_state in place, so this reference
// stays valid and then sees empty actions.
Mannequin::TouchActions& Mannequin::touch_actions = Mannequin::s_state.touch_actions;
std::map<std::string, Mannequin*, std::less<>> Mannequin::s_live;

namespace {

// The emoji equip set under which only equipment of the FACE_TYPES is worn, with the fallback
// outfit for the rest.
constexpr std::int64_t FACE_ONLY = 4;

// A bone that holds a child skeleton. Those with a prefix change with the skin; the others are
// listed so that the part tables can name them as a holder. "Head" must stay ahead of "Face",
// which is looked up inside the head's child skeleton.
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

// Where one part lies. Bone names repeat between holders ("Jacket" is in several), so a part is
// identified by its key, and a bone name means something only together with its holder.
struct PartBone {
    // The main bone whose child skeleton holds the part; empty for the root skeleton.
    std::string_view main;
    // Must be unique over both tables: the maps are filled with emplace, which silently keeps the
    // first entry of a repeated key.
    std::string_view key;
    std::string_view bone;
};

// The holder is not always what the key's prefix suggests: "head_hair_front" lies under "Face".
// The array size must match the list, since a larger one leaves blank entries that would be looked
// up on the root skeleton.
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

// Bones for the face an emoji prescribes, separate from the player's own features. They are kept
// in a list of their own, but part() and path() accept their keys as well.
constexpr std::array<PartBone, 6> FIXED_PARTS { {
    { "Face", "face_left_fixed_brow", "Left Fixed Brow" },
    { "Face", "face_right_fixed_brow", "Right Fixed Brow" },
    { "Face", "face_left_fixed_eye", "Left Fixed Eye" },
    { "Face", "face_right_fixed_eye", "Right Fixed Eye" },
    { "Face", "face_fixed_mouth", "Fixed Mouth" },
    { "Face", "face_fixed_marking", "Face Fixed Marking" },
} };

constexpr std::array<std::string_view, 4> FACE_TYPES { "hair", "eyes", "mouth", "eyebrows" };

bool is_face_type(std::string_view type)
{
    return std::find(FACE_TYPES.begin(), FACE_TYPES.end(), type) != FACE_TYPES.end();
}

// Both genders are equally likely. The generator is seeded once, on the first call, and every
// mannequin draws from it.
int random_gender()
{
    static std::mt19937 source { std::random_device {}() };
    return std::bernoulli_distribution(0.5)(source) ? Common::FEMALE : Common::MALE;
}

// Any id without a branch of its own gets player 1's pose, so "e" would too; setPose() turns the
// editor away before asking. The reference points into the emoji and lasts as long as it does.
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

// Falls back to player 1 in the same way, which is why wears_face_only() has to exclude "e"
// itself.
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

// Turns a bone missing from the pack into an error that names the skeleton and the bone. `where`
// serves only the message.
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

// Every mannequin uses the same "avatar" skeleton; the id serves only the error message. The throw
// comes while members are still being initialised, before the mannequin joins the clock or s_live.
std::unique_ptr<vx::Skeleton> Mannequin::build_skeleton(std::string const& id)
{
    if (!Assets::mannequin_factory)
        throw std::logic_error("Mannequin '" + id + "': the skeleton pack is not loaded");
    return Assets::mannequin_factory->build("avatar");
}

Mannequin::Mannequin(std::string id)
    : Mannequin(std::move(id), Assets::skeleton_clock, false,
        [](vx::DrawingChild const& child, int scale) { return GameUtil::getBitmapFromDrawing(child, scale); })
{
}

Mannequin::Mannequin(std::string id, vx::SkeletonClock& clock, vx::SkeletonDresser::Rasterise rasterise)
    : Mannequin(std::move(id), clock, true, std::move(rasterise))
{
}

// The dresser refers to the skeleton, so m_skeleton must stay declared before m_dresser in the
// class.
Mannequin::Mannequin(std::string id, vx::SkeletonClock& clock, bool off_frame, vx::SkeletonDresser::Rasterise rasterise)
    : m_id(std::move(id))
    , m_off_frame(off_frame)
    , m_skeleton(build_skeleton(m_id))
    , m_dresser(*m_skeleton, "Mannequin '" + m_id + "'", std::move(rasterise))
{
    clock.add(*m_skeleton);
    m_gender = random_gender();
    // A second mannequin with the same id takes over the entry, and find() then returns the newer
    // one.
    if (!m_off_frame)
        s_live[m_id] = this;
    // The order matters: the default outfit needs the bones and paths found here and the rules
    // entered by init_equip_func().
    init_equip_parts();
    init_equip_func();
    equip_default();
    react_to_touch();
}

Mannequin::~Mannequin()
{
    // Erases the entry only if it is still this mannequin's. When a replacement with the same id
    // is built before the old one goes, the entry already belongs to the replacement.
    auto live = s_live.find(m_id);
    if (live != s_live.end() && live->second == this)
        s_live.erase(live);
    // The listener captures `this`, and the display is shared, so it may outlive the mannequin; a
    // touch would then reach a destroyed object. Zero means no listener was added.
    if (m_touch_listener)
        display()->remove_listener(m_touch_listener);
}

std::string Mannequin::slot() const
{
    // "1" and "1_1" both give "p1", so the masked copy shows the same player as the original.
    return "p" + m_id.substr(0, 1);
}

std::shared_ptr<vx::SkeletonDisplay> const& Mannequin::display() const
{
    return m_skeleton->display();
}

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
    // Replaces any earlier pool, which is destroyed here.
    s_state.pool = std::make_unique<vx::WorkerPool>(workers);
}

void Mannequin::reset()
{
    // Drops the pool and both touch actions. Mannequins still alive remain listed in s_live, and
    // their next dressing makes a new pool.
    s_state = {};
}

vx::WorkerPool& Mannequin::pool()
{
    if (!s_state.pool)
        s_state.pool = std::make_unique<vx::WorkerPool>();
    return *s_state.pool;
}

// Fills the main bones first, because each part is then looked up in the child skeleton of its
// main bone. Any missing bone throws, so a pack that does not fit the tables fails on
// construction.
void Mannequin::init_equip_parts()
{
    for (auto const& main : MAIN_PARTS) {
        auto& bone = main.bone == "Face" ? bone_named(child_of(*m_main_bone_list.find("Head")->second), "Face", "Head")
                                         : bone_named(*m_skeleton, main.bone, "root");
        m_main_bone_list.emplace(main.bone, &bone);
    }
    // The lookup is not checked, so every holder named in the part tables must also be in
    // MAIN_PARTS.
    auto holder = [&](PartBone const& part) -> vx::Skeleton& {
        return part.main.empty() ? *m_skeleton : child_of(*m_main_bone_list.find(part.main)->second);
    };
    for (auto const& part : DRESSABLE_PARTS)
        m_bone_list.emplace(part.key, &bone_named(holder(part), part.bone, part.main));
    for (auto const& part : FIXED_PARTS)
        m_fixed_bone_list.emplace(part.key, &bone_named(holder(part), part.bone, part.main));
    // Outfit steps address a part by its path from the root skeleton, so one is worked out for
    // each key of both lists.
    for (auto const* list : { &m_bone_list, &m_fixed_bone_list })
        for (auto const& [key, bone] : *list)
            m_paths.emplace(key, vx::BonePath::of(*m_skeleton, *bone));
}

void Mannequin::react_to_touch()
{
    if (m_id == "e" || m_off_frame) {
        display()->set_touchable(false);
        return;
    }
    display()->set_touchable(true);
    m_touch_listener = display()->add_touch_listener([this](vx::TouchEvent& event) {
        if (!event.touch_on(*display(), vx::TouchPhase::Began))
            return;
        // Both the player and the action are looked up at the moment of the touch. The menu can
        // therefore set its actions after the avatar is built, and a slot filled later opens the
        // wardrobe.
        auto const& action = GameState::player_at(slot()) ? touch_actions.edit_player : touch_actions.pick_friend;
        // Calling an empty std::function would throw, and the actions are empty until set and
        // again after reset().
        if (action)
            action(slot());
    });
}

// Only stores the subject; the avatar changes with the next update_equip() or setPose().
void Mannequin::set_subject(std::string emoji_id, std::shared_ptr<PlayerConfig const> player)
{
    m_subject_emoji = std::move(emoji_id);
    m_subject_player = std::move(player);
}

PlayerConfig const* Mannequin::player() const
{
    return m_off_frame ? m_subject_player.get() : GameState::player_at(slot());
}

// Null when the id is not in the emoji list. equip_default() and setPose() then return and leave
// the avatar as it is.
Emoji const* Mannequin::current_emoji() const
{
    auto found = Assets::emoji_list.find(m_off_frame ? m_subject_emoji : GameState::curr_emoji);
    return found == Assets::emoji_list.end() ? nullptr : &found->second;
}

bool Mannequin::wears_face_only() const
{
    auto const* emoji = current_emoji();
    return m_id != "e" && emoji && equip_set_of(*emoji, m_id) == FACE_ONLY;
}

void Mannequin::update_equip()
{
    auto const* player = this->player();
    if (!player) {
        equip_default();
        return;
    }
    // Removes the darkening that equip_default() may have left from when the slot was empty.
    display()->set_filter(nullptr);
    // Must come before the player's skin is set, because stripping puts the skin back to 1.
    strip_clothes_and_features();
    change_skin(static_cast<int>(player->skin));

    bool const face_only = wears_face_only();
    OutfitNotes notes;
    if (auto preview = player->presets.find("preview"); preview != player->presets.end()) {
        for (auto const& [type, id] : preview->second) {
            // A zero id counts as nothing worn. Entries with unknown equipment or a type without a
            // rule are skipped, as is anything but face types in a face-only emoji.
            auto const* equip = id ? Assets::eq_list.find(id) : nullptr;
            if (!equip || !m_equip_func_dict.contains(type) || (face_only && !is_face_type(type)))
                continue;
            dress(type, equip);
            note(type, *equip, notes);
        }
    }
    // Runs after the loop because the rules need notes from every entry worn, for instance whether
    // anything covers the top.
    apply_outfit_rules(notes, player->gender);
    wear();
}

// Without a current emoji it returns before stripping, so the present look stays.
void Mannequin::equip_default()
{
    auto const* emoji = current_emoji();
    if (!emoji)
        return;
    strip_clothes_and_features();
    // Each call draws the gender anew, so the default outfit may change between calls. "1_1" is
    // neither darkened nor drawn at random: it takes the gender of the listed "1", or keeps its
    // own if there is none.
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
    for (int id : outfit) {
        auto const* equip = Assets::eq_list.find(id);
        if (!equip || !m_equip_func_dict.contains(equip->type) || (face_only && !is_face_type(equip->type)))
            continue;
        dress(equip->type, equip);
    }
    // The loop has left out the clothes, so empty notes are passed, which report top and bottom as
    // uncovered.
    if (face_only)
        dress_fallback(m_gender, {});
    wear();
}

void Mannequin::setPose()
{
    auto const* emoji = current_emoji();
    if (!emoji || m_id == "e")
        return;
    // Noted first: every skin played from here on takes the pose's own hands.
    m_pose = pose_of(*emoji, m_id);
    auto const* player = this->player();
    // Without a player the last skin played is kept.
    change_skin(player ? static_cast<int>(player->skin) : m_skin);
    auto const equip_set = equip_set_of(*emoji, m_id);
    // Clothes depend on the equip set only through the face-only case, but any change re-dresses.
    // Going from set 4 to set 1, for example, brings back the clothes that set 4 left out.
    if (equip_set != m_preset)
        update_equip();
    m_preset = equip_set;
    m_skeleton->play(m_pose);

    // Has to follow the possible re-dress, which hides the fixed face parts while stripping. The
    // outfit worn there is already finished, so these steps need a wear() of their own.
    equip_fixed_face(*emoji);
    wear();
}

void Mannequin::change_skin(int type)
{
    m_skin = type;
    auto const number = std::to_string(type);
    for (auto const& main : MAIN_PARTS) {
        if (main.skin_prefix.empty())
            continue;
        auto* child = m_main_bone_list.find(main.bone)->second->child();
        if (!child)
            continue;
        std::string const skin = std::string(main.skin_prefix) + number;
        // With type 3 and the pose "peace", the head tries "head_3_peace" first and plays "head_3"
        // if play() returns false. Before the first pose only the plain skin is tried.
        if (m_pose.empty() || !child->play(skin + "_" + m_pose))
            child->play(skin);
    }
}

void Mannequin::strip_clothes_and_features()
{
    // This also sets m_skin to 1, so an avatar in the default outfit is later posed with skin 1.
    change_skin(1);
    // Acts on the bones at once, unlike hide(), which only records a step for wear().
    for (auto& [key, part] : m_bone_list)
        part->set_visible(false);
    for (auto& [key, part] : m_fixed_bone_list)
        part->set_visible(false);
    m_dresser.strip();
}

void Mannequin::update_bone_display(
    std::string_view part, vx::DrawingChild const* child, std::shared_ptr<vx::DrawingDefinition const> drawing)
{
    // A null child records nothing, so the part stays as it was.
    if (child)
        m_outfit.dress(path(part), std::move(drawing), *child);
}

void Mannequin::hide(std::string_view part)
{
    m_outfit.hide(path(part));
}

void Mannequin::show(std::string_view part)
{
    m_outfit.show(path(part));
}

void Mannequin::tint(std::string_view part, std::uint32_t colour)
{
    m_outfit.tint(path(part), colour);
}

// Accepts keys of both part lists. An unknown key throws, so a misspelt part in a rule shows up at
// once instead of being ignored.
vx::BonePath const& Mannequin::path(std::string_view part) const
{
    auto found = m_paths.find(part);
    if (found == m_paths.end())
        throw std::logic_error("Mannequin '" + m_id + "': no part '" + std::string(part) + "'");
    return found->second;
}

void Mannequin::wear()
{
    // The exchange leaves a fresh, empty outfit behind before the dresser starts, so no step is
    // carried into the next dressing, even if this one throws.
    m_dresser.dress(std::exchange(m_outfit, vx::Outfit(AVATAR_SCALE)), pool());
}
