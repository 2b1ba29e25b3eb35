#pragma once

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;

namespace kelvra::platform {

// Whether an unlock could show its prompt, as the bus tells it. GNOME
// Keyring shows its prompts only through the prompter that owns
// org.gnome.keyring.SystemPrompter (gcr-prompter, the GNOME shell): where
// nobody owned that name from before the call to its answer, a dismissed
// prompt was never shown. Another service shows its prompts itself, and
// counts as having shown them.
//
// Made on the thread that makes the call, before it, and asked on that
// thread after it; the name's changes wait on a main context of the
// watch's own, read only there.
class KeyringPrompterWatch {
 public:
  // `service_owner`: the unique bus name of the Secret Service's owner.
  KeyringPrompterWatch(GDBusConnection* bus, const char* service_owner, GCancellable* cancellable);
  ~KeyringPrompterWatch();
  KeyringPrompterWatch(const KeyringPrompterWatch&) = delete;
  KeyringPrompterWatch& operator=(const KeyringPrompterWatch&) = delete;

  bool prompter_seen();

 private:
  void drain();

  GDBusConnection* bus_;
  GCancellable* cancellable_;
  GMainContext* context_ = nullptr;
  unsigned subscription_ = 0;
  bool seen_ = true;
};

}  // namespace kelvra::platform
