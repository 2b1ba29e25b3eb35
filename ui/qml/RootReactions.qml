import QtQuick
import Kelvra.Ui
import "root_lists.js" as RootLists
import "root_numbers.js" as RootNumbers
import "main_page.js" as MainPage
import "settings_page.js" as SettingsPage
import "sign_in_mode.js" as SignInMode
import "service_index.js" as ServiceIndex

// The window's follow-ups to changes of its own members: popups that no
// longer make sense close, per-popup state resets, and the program hears of page and
// panel changes the user made. Each runs after the loop turns, once for any number of
// changes before it, and reads what it needs from the window then.
Item {
    required property MainRoot win
    required property Item content_scope

    function closed_dropdowns() {
        return [false, false, false, false, false, false, false, false]
    }

    Reaction {
        value: win.signed_in
        onFired: {
            if (!win.signed_in)
                win.node_menu_open = false
        }
    }
    Reaction {
        value: win.device_picker_open
        onFired: {
            if (win.device_picker_open) {
                win.device_picker_highlight = win.device_picker_selected_row
                win.device_picker_scroll = 0
            }
        }
    }
    Reaction {
        value: win.four_chip_layout
        onFired: {
            win.dropdown_open_flags = closed_dropdowns()
            if (win.language_picker_slot_mode)
                win.language_picker_open = false
        }
    }
    Reaction {
        value: win.personal_key_editor_open
        onFired: {
            if (!win.personal_key_editor_open)
                return
            win.key_dialog_error = ""
            win.key_input_text = ""
            win.workspace_id_draft = win.qwen_workspace_id_text
        }
    }
    Reaction {
        value: win.language_picker_open
        onFired: {
            if (win.language_picker_open)
                win.prepare_language_picker()
        }
    }
    Reaction {
        value: win.sign_in_required
        onFired: {
            if (win.sign_in_required) {
                win.settings_open = false
                win.sign_in_dialog_mode = SignInMode.sign_in
                win.sign_in_dialog_open = false
                win.service_menu_open = false
                win.language_picker_open = false
                win.device_picker_open = false
                win.voice_picker_open = false
                win.personal_key_editor_open = false
                win.meeting_app_example_open = false
                win.key_input_text = ""
            }
            // The guide takes the keys back from the sign-in screen.
            if (win.audio_setup_open)
                win.audio_setup_focus_request = RootNumbers.raised(win.audio_setup_focus_request)
        }
    }
    Reaction {
        value: win.meeting_app_example_allowed
        onFired: {
            if (win.meeting_app_example_allowed)
                return
            win.meeting_app_example_open = false
            win.meeting_app_example_length_1 = 0
            win.meeting_app_example_length_2 = 0
            win.meeting_app_example_length_3 = 0
            win.meeting_app_example_length_4 = 0
            win.setup_example_anchor_x = 0
            win.setup_example_anchor_y = 0
            win.setup_example_anchor_width = 0
            win.setup_example_anchor_height = 0
        }
    }
    Reaction {
        value: win.meeting_app_example_open
        onFired: {
            if (win.meeting_app_example_open && !win.meeting_app_example_allowed)
                win.meeting_app_example_open = false
        }
    }
    Reaction {
        value: win.service_index
        onFired: {
            win.voice_picker_open = false
            win.voice_settings_message = ""
            win.service_change_reset_length = 0
        }
    }
    Reaction {
        value: win.service_menu_open
        onFired: {
            if (win.service_menu_open)
                win.service_menu_highlight = win.service_menu_on_venue ? win.venue_provider_index : win.service_index
        }
    }
    Reaction {
        value: win.translation_running
        onFired: {
            if (!win.translation_running)
                return
            win.node_menu_open = false
            if (win.language_picker_slot_mode)
                win.language_picker_open = false
        }
    }
    Reaction {
        value: win.settings_open
        onFired: {
            win.monitor_panel_open = false
            win.dropdown_open_flags = closed_dropdowns()
            if (win.settings_open) {
                // The key dialog keeps its service while it stays open.
                if (!win.personal_key_editor_open)
                    win.key_dialog_for_venue = false
                win.device_picker_for_venue = false
                win.service_menu_on_venue = false
                win.language_picker_open = false
            } else {
                win.settings_expanded_row = -1
                win.voice_picker_open = false
                win.voice_picker_in_settings = false
                win.tab_focus_request = 0
                win.close_voice_manager()
            }
        }
    }
    Reaction {
        value: win.settings_page
        onFired: {
            win.settings_expanded_row = -1
            win.voice_picker_open = false
            win.voice_picker_in_settings = false
            win.voice_picker_target = 0
        }
    }
    Reaction {
        value: win.monitor_panel_open
        onFired: {
            if (!win.monitor_panel_open)
                win.save_speak_monitor_volume(win.speak_monitor_volume_percent)
        }
    }
    Reaction {
        value: win.ui_english
        onFired: RuntimeText.english = win.ui_english
    }
    Reaction {
        value: win.active_page
        onFired: {
            const page = win.active_page
            win.service_menu_open = false
            win.language_picker_open = false
            win.device_picker_open = false
            win.voice_picker_open = false
            win.key_dialog_for_venue = false
            content_scope.forceActiveFocus()
            win.main_page_changed(page)
            if (page === MainPage.venue && win.signed_in)
                win.poll_account()
        }
    }
    // The user back from another program (the meeting program, say): what
    // runs there may have changed. Read on the root, an item of the window:
    // a Reaction is no item, so its own Window would never be active.
    Reaction {
        value: win.Window.active
        onFired: {
            if (win.Window.active)
                win.window_activated()
        }
    }
    Reaction {
        value: win.creation_page_open
        onFired: {
            if (win.creation_page_open)
                win.creation_page_opened()
        }
    }
    Reaction {
        value: win.voice_manager_open
        onFired: {
            if (win.voice_manager_open)
                win.voice_manager_seen = true
            else
                win.reference_page_open = false
        }
    }
    Reaction {
        value: win.voice_picker_open
        onFired: {
            if (win.voice_picker_open) {
                win.voice_picker_in_settings = win.settings_open && (win.settings_page === SettingsPage.audio_devices
                    || (win.settings_page === SettingsPage.service && (win.service_index === ServiceIndex.doubao || win.service_index === ServiceIndex.qwen)))
                const last_row = RootLists.length(win.voice_picker_labels) - 1
                win.voice_picker_highlight = Math.max(0, Math.min(win.voice_picker_selected_row, last_row))
                win.voice_picker_scroll = 0
                win.scroll_to_voice_picker_highlight()
            } else if (!win.settings_open && win.voice_picker_target >= 3) {
                // The home panel's voice control takes the keys back.
                win.picker_focus_request = RootNumbers.raised(win.picker_focus_request)
            }
        }
    }
    Reaction {
        value: win.reference_page_open
        onFired: {
            if (win.reference_page_open) {
                win.reference_page_opened()
            } else {
                win.close_creation_page()
                win.reference_page_closed()
            }
        }
    }
    Reaction {
        value: win.is_windows
        onFired: Platform.is_windows = win.is_windows
    }
    // "Start using Kelvra" leads to the meeting's start button, or to the
    // shown page's entry where the page has none (the wizard run again
    // from the history).
    Reaction {
        value: win.onboarding_open
        onFired: {
            if (!win.onboarding_open && !win.sign_in_required && !win.focus_start_button())
                win.focus_page_entry()
        }
    }
    // Each opening of the setup guide counts, so the guide starts again at
    // its first step.
    Reaction {
        value: win.audio_setup_open
        onFired: {
            // The program keeps the audio for the guide while it is open.
            win.audio_setup_shown(win.audio_setup_open)
            if (win.audio_setup_open)
                win.audio_setup_open_count = RootNumbers.raised(win.audio_setup_open_count)
        }
    }
}
