/*
 * Puts the app's class-level state back to its starting values by calling the reset of one class
 * after another in a fixed order. Screens and dialogs go first, then the network, then the game
 * state, the assets and the settings.
 */
#include "app/AppState.h"

#include "app/AppRoot.h"
#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/Startup.h"
#include "app/menu/Dialog.h"
#include "app/menu/DialogBrowser.h"
#include "app/menu/DialogLanguage.h"
#include "app/menu/EmojiPicks.h"
#include "app/menu/ItemEmoji.h"
#include "app/menu/ItemEquip.h"
#include "app/menu/Menu.h"
#include "app/menu/Popup.h"
#include "app/util/AdMob.h"
#include "app/util/Assets.h"
#include "app/util/Debug.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/Notice.h"
#include "app/util/Services.h"
#include "app/util/network/Network.h"
#include "app/util/network/NetworkData.h"
#include "app/util/network/PayingCall.h"
#include "app/util/network/StillTrying.h"

void AppState::reset()
{
    // Screens first: they may still hold pictures of the state below them.
    Menu::reset();
    ItemEmoji::reset();
    ItemEquip::reset();
    EmojiPicks::reset();
    // Lets go of the class-level hold on the drawer shell, whose content has the emoji frame and
    // the menu as children.
    AppRoot::reset();
    Startup::reset();
    Dialog::reset();
    DialogBrowser::reset();
    Popup::reset();
    DialogLanguage::reset();
    // The frame before the avatars it holds.
    EmojiFrame::reset();
    Mannequin::reset();
    Network::reset();
    NetworkData::reset();
    PayingCall::reset();
    StillTrying::reset();
    GameState::reset();
    Assets::reset();
    AdMob::reset();
    Debug::reset();
    Locale::reset();
    Notice::reset();
    Common::reset();
    // Last, so that none of the resets above runs after the services have been reset.
    Services::reset();
}
