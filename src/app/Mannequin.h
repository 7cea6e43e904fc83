#pragma once

#include "platform/skeleton/BonePath.h"
#include "platform/skeleton/Outfit.h"
#include "platform/skeleton/SkeletonDresser.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Emoji;
class Equip;
class PlayerConfig;

namespace vx {
class Bone;
class DrawingChild;
class DrawingDefinition;
class Skeleton;
class SkeletonClock;
class SkeletonDisplay;
class WorkerPool;
}

// One avatar on screen: the skeleton "avatar" of the skeleton pack with a skin, dressed by
// putting pictures of equipment drawings on its bones and posed by the current emoji.
// Ids: "1", "1_1" (the masked copy of 1), "2", "3" for the emoji frame's places, "e" for the
// character editor. A mannequin shows the player of the slot "p" + the first character of its id.
// The mannequin itself is never shown: callers put skeleton().display() on screen.
// Every dressing turns the rules into a vx::Outfit and puts it on through a vx::SkeletonDresser.
class Mannequin {
public:
    // Every bone picture is the drawing child rendered at this many times its size.
    static constexpr int AVATAR_SCALE = 8;

    // What a touch on a place's avatar does; the menu fills these in. Each gets the slot ("p1",
    // "p2", "p3"). A slot with a player opens the wardrobe on it, an empty one the friend picker.
    struct TouchActions {
        std::function<void(std::string const& slot)> edit_player;
        std::function<void(std::string const& slot)> pick_friend;
    };
    static TouchActions& touch_actions;

    // Builds the skeleton from Assets::mannequin_factory (which must be set) onto
    // Assets::skeleton_clock, puts on the default outfit when an emoji is current and, unless
    // id is "e", makes the avatar touchable.
    explicit Mannequin(std::string id);
    // An avatar off the frame (a personal thumbnail's): it shows the emoji and the player given
    // to set_subject instead of the current emoji and its slot's player, is not listed for
    // find(), takes no touches, moves by `clock` and gets its bone pictures from `rasterise`.
    Mannequin(std::string id, vx::SkeletonClock& clock, vx::SkeletonDresser::Rasterise rasterise);
    ~Mannequin();
    Mannequin(Mannequin const&) = delete;
    Mannequin& operator=(Mannequin const&) = delete;

    // Dresses the mannequin as its slot's player from the "preview" preset; an empty slot gets
    // the darkened default outfit.
    void update_equip();
    // Applies the current emoji to the mannequin's place: skin, outfit set, pose, fixed face.
    void setPose();
    // Off the frame: what the next dressing and posing show; a null player gets the default look.
    void set_subject(std::string emoji_id, std::shared_ptr<PlayerConfig const> player);
    // Plays skin `type` (1 to 5) on every main part that has a skin; a part whose skeleton has
    // that skin for the pose being held ("arm_front_bot_3_peace", a hand sign) plays that one.
    void change_skin(int type = 1);
    // Skin back to 1; every part emptied (its picture released) and hidden.
    void strip_clothes_and_features();

    std::string const& id() const { return m_id; }
    // "p" followed by the first character of the id.
    std::string slot() const;
    vx::Skeleton& skeleton() const { return *m_skeleton; }
    std::shared_ptr<vx::SkeletonDisplay> const& display() const;
    // Gender of the default outfit (0 or 1); not the player's.
    int gender() const { return m_gender; }
    // The emoji equip set last applied by setPose; 0 at the start.
    std::int64_t preset() const { return m_preset; }

    // Part key to bone, as the skeleton pack names them.
    std::map<std::string, vx::Bone*, std::less<>> const& main_bone_list() const { return m_main_bone_list; }
    std::map<std::string, vx::Bone*, std::less<>> const& bone_list() const { return m_bone_list; }
    std::map<std::string, vx::Bone*, std::less<>> const& fixed_bone_list() const { return m_fixed_bone_list; }
    // A part of bone_list or fixed_bone_list; nullptr for an unknown key.
    vx::Bone* part(std::string_view key) const;

    // The live mannequin with that id, or nullptr.
    static Mannequin* find(std::string_view id);
    // Rasterising of a re-dress is shared out over this many worker threads besides the main
    // thread (0: all on the main thread). Pixels are the same either way.
    static void set_workers(int workers);
    static void reset();

private:
    struct MannequinState {
        TouchActions touch_actions {};
        // Made with the default size on the first dressing, unless set_workers made one.
        std::unique_ptr<vx::WorkerPool> pool {};
    };

    // The (part, child) pairs of a rule of the common shape, in order.
    using Pairs = std::span<std::pair<std::string_view, std::string_view> const>;
    // A type's rule: its pairs, or an operation of its own (the suits).
    struct Rule {
        Pairs pairs {};
        void (Mannequin::*own)(Equip const*) { nullptr };
    };

    // What the outfit-wide rules need from the entries dressed.
    struct OutfitNotes {
        bool top_covered { false };
        bool bottom_covered { false };
        bool hides_hair { false };
        std::optional<std::uint32_t> filler_colour;
    };

    Mannequin(std::string id, vx::SkeletonClock& clock, bool off_frame, vx::SkeletonDresser::Rasterise rasterise);
    static std::unique_ptr<vx::Skeleton> build_skeleton(std::string const& id);
    // The player shown: the subject off the frame, else the slot's.
    PlayerConfig const* player() const;
    void init_equip_parts();
    void init_equip_func();
    void equip_default();
    void react_to_touch();

    Emoji const* current_emoji() const;
    bool wears_face_only() const;

    // The steps of the outfit being made; wear() puts it on.
    void update_bone_display(
        std::string_view part, vx::DrawingChild const* child, std::shared_ptr<vx::DrawingDefinition const> drawing);
    void hide(std::string_view part);
    void show(std::string_view part);
    void tint(std::string_view part, std::uint32_t colour);
    vx::BonePath const& path(std::string_view part) const;
    void wear();
    static vx::WorkerPool& pool();

    // The dressing rules (MannequinDressing.cpp).
    void dress(std::string_view type, Equip const* equip);
    // The common shape of a rule: each (part, child) pair from the equipment's drawing, or every
    // part hidden when there is no drawing.
    void dress_pairs(Equip const* equip, Pairs pairs);
    void note(std::string_view type, Equip const& equip, OutfitNotes& notes) const;
    // The fallback underwear for what `notes` leaves uncovered.
    void dress_fallback(std::int64_t gender, OutfitNotes const& notes);
    void apply_outfit_rules(OutfitNotes const& notes, std::int64_t player_gender);
    void equip_full_suit(Equip const* equip);
    void equip_full_suit_inner(Equip const* equip);
    // The emoji's fixed brows, eyes, mouth and marking for this place, or the own ones back.
    void equip_fixed_face(Emoji const& emoji);
    void equip_fixed_eyebrows(Equip const* equip);
    void equip_fixed_eyes(Equip const* equip);
    void equip_fixed_mouth(Equip const* equip);

    std::string m_id;
    bool m_off_frame;
    // Off the frame: the emoji and the player shown.
    std::string m_subject_emoji;
    std::shared_ptr<PlayerConfig const> m_subject_player;
    std::unique_ptr<vx::Skeleton> m_skeleton;
    vx::SkeletonDresser m_dresser;
    int m_gender { 0 };
    std::int64_t m_preset { 0 };
    int m_skin { 1 };
    // The pose setPose last played; empty for the editor, which never poses.
    std::string m_pose;
    std::map<std::string, Rule, std::less<>> m_equip_func_dict;
    std::map<std::string, vx::Bone*, std::less<>> m_main_bone_list;
    std::map<std::string, vx::Bone*, std::less<>> m_bone_list;
    std::map<std::string, vx::Bone*, std::less<>> m_fixed_bone_list;
    // Where each part of both lists lies, for the outfits.
    std::map<std::string, vx::BonePath, std::less<>> m_paths;
    vx::Outfit m_outfit { AVATAR_SCALE };
    std::uint64_t m_touch_listener { 0 };

    static MannequinState s_state;
    // The mannequins alive, by id: not state to reset, since a reset must not lose one that lives.
    static std::map<std::string, Mannequin*, std::less<>> s_live;
};
