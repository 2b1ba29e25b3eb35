/*
 * Keeps one key as a hexadecimal text item in the desktop's Secret Service, using libsecret's
 * blocking calls. The public methods share one path: check that a session bus is there, open the
 * service, then look for the item or the default collection. Prompts can come only from prepare,
 * through unlock and create_default_collection; load and store report a locked keyring instead. A
 * caller that may talk to the user therefore runs prepare before store. GLib objects sit in Owned
 * holders, so early error returns release them.
 */
#include "platform/linux/secret_service_keyring.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/log.h"
#include "platform/linux/keyring_prompter_watch.h"

namespace kelvra::platform {
namespace {

// The attribute list ends at the first unnamed entry.
const SecretSchema user_key_schema = {
    "org.kelvra.UserKey", SECRET_SCHEMA_NONE,
    {{"kelvra", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
// Searches match on this value, so changing it would leave keys that are already stored unfound.
// The label is not part of the search.
constexpr const char* user_key_attribute = "user-key";
constexpr const char* user_key_label = "Kelvra user key";

// GLib objects released at the end of a scope.
template <class T, auto release>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T* object) : object_(object) {}
  ~Owned() {
    if (object_ != nullptr) release(object_);
  }
  // Two holders of one object would release it twice, so copying is barred and a move empties the
  // holder it takes from.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  T* get() const { return object_; }
  // For C functions that fill in a pointer. The holder must still be empty, since whatever it held
  // would be overwritten without being released.
  T** out() { return &object_; }

 private:
  T* object_ = nullptr;
};
using OwnedError = Owned<GError, g_error_free>;
using OwnedValue = Owned<SecretValue, secret_value_unref>;
using OwnedAttributes = Owned<GHashTable, g_hash_table_unref>;
using OwnedService = Owned<SecretService, g_object_unref>;
using OwnedItem = Owned<SecretItem, g_object_unref>;
using OwnedCollection = Owned<SecretCollection, g_object_unref>;

// Drops the reference on each item as well as freeing the list's own nodes.
void unref_items(GList* items) { g_list_free_full(items, g_object_unref); }
using OwnedItems = Owned<GList, unref_items>;

bool is_socket_file(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Whether the environment names a session bus; GLib then finds the same.
bool has_session_bus(const Environment& environment) {
  // An empty address counts as unset, and the runtime folder's socket is tried next.
  if (auto address = environment.get("DBUS_SESSION_BUS_ADDRESS"); address && !address->empty()) return true;
  auto runtime = xdg_base_directory(environment, "XDG_RUNTIME_DIR");
  return runtime && is_socket_file(*runtime / "bus");
}

// Errors that mean nobody is there to answer, as opposed to a service that
// answered with a failure.
bool is_absent_service(const GError* error) {
  // Cancellation is also an error of this domain, so a caller has to test is_cancelled first or a
  // cancelled call would pass for a service that is not there.
  if (error->domain == G_IO_ERROR) return true;  // the bus itself cannot be reached
  if (error->domain != G_DBUS_ERROR) return false;
  // The spawn codes belong here because the bus starts services on demand: they mean it tried to
  // launch one and could not.
  switch (error->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
    case G_DBUS_ERROR_SPAWN_NO_MEMORY:
      return true;
    default:
      return false;
  }
}

bool is_cancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// A cancel that came before a prompt keeps it from being shown; once shown
// the call takes no cancel, since libsecret would dismiss the prompt.
bool cancelled_before_prompt(GCancellable* cancellable) {
  // A null cancellable means the caller gave no cancel, so nothing can have been cancelled.
  return cancellable != nullptr && g_cancellable_is_cancelled(cancellable);
}

// The service's message and object paths are for the log, not the window.
Failure<Error> service_error(std::string_view action, const GError* error) {
  // Reads the message, so `error` must not be null; callers come here only after a call has
  // reported failure.
  const std::string detail = std::string("Secret Service: ") + std::string(action) + ": " + error->message;
  if (is_cancelled(error)) return fail(ErrorKind::Closed, keyring_failed_text, detail);
  return fail(ErrorKind::Io, keyring_failed_text, detail);
}

// The pointer is borrowed: the KeyringCancel must outlive the call it is given to. Null leaves the
// GLib and libsecret calls without a cancel.
GCancellable* cancellable_of(const KeyringCancel* cancel) {
  return cancel != nullptr ? static_cast<GCancellable*>(cancel->native()) : nullptr;
}

// The service on the session bus; false (and no error) when none answers.
// GLib's session bus connection raises SIGTERM in the process when the bus
// goes away: the program's lifetime is not the keyring's to decide.
Result<bool> open_service(OwnedService& service, GCancellable* cancellable) {
  OwnedError error;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, error.out());
  // Any failure to reach the bus other than a cancel counts as no service, not as an error.
  if (bus == nullptr) {
    if (is_cancelled(error.get())) return service_error("open", error.get());
    return false;
  }
  // g_bus_get_sync hands out the connection shared by the whole process, so this setting also
  // holds for other users of that connection.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  *service.out() = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, cancellable,
                                            error.out());
  // Gives back only the reference taken by g_bus_get_sync above.
  g_object_unref(bus);
  if (service.get() != nullptr) return true;
  // The cancel test comes first because is_absent_service would also accept a cancel and turn it
  // into a plain false.
  if (!is_cancelled(error.get()) && is_absent_service(error.get())) return false;
  return service_error("open", error.get());
}

GHashTable* new_attributes() {
  // The null ends the name and value pairs. The caller owns the returned table and has to unref
  // it.
  return secret_attributes_build(&user_key_schema, "kelvra", user_key_attribute, nullptr);
}

// Takes lower-case digits only, as user_key_text writes them: 'c' gives 12, while 'C' gives -1 and
// makes the whole text refused.
int digit_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

Result<SecretKey> key_of(const SecretValue* value) {
  gsize length = 0;
  const gchar* text = secret_value_get(const_cast<SecretValue*>(value), &length);
  // A value without text goes through the parser as empty text, so it is refused with the same
  // error as a text of the wrong length.
  if (text == nullptr) return parse_user_key_text({});
  return parse_user_key_text(std::string_view(text, length));
}

// The user key's item, locked or not, with its secret loaded when it is
// unlocked; none when the service holds no such item. Never prompts.
Result<OwnedItem> find_item(SecretService* service, GCancellable* cancellable) {
  OwnedAttributes attributes(new_attributes());
  OwnedError error;
  OwnedItems items(secret_service_search_sync(service, &user_key_schema, attributes.get(), SECRET_SEARCH_LOAD_SECRETS,
                                              cancellable, error.out()));
  // The returned list is null both on failure and when nothing matches, so the error has to be
  // looked at before the list.
  if (error.get() != nullptr) return service_error("look up the user key", error.get());
  if (items.get() == nullptr) return OwnedItem();
  // Takes a reference of its own, since `items` drops the list's references when this function
  // returns.
  return OwnedItem(static_cast<SecretItem*>(g_object_ref(items.get()->data)));
}

Result<std::optional<SecretKey>> key_in(SecretItem* item) {
  OwnedValue value(secret_item_get_secret(item));
  // No secret comes with an item that is locked or whose secret was not loaded, so callers check
  // the lock before they come here.
  if (value.get() == nullptr) {
    return fail(ErrorKind::Io, keyring_failed_text, "Secret Service: the Kelvra user key could not be read");
  }
  auto key = key_of(value.get());
  if (!key) return fail(std::move(key.error()));
  // On success the optional is always filled, which store relies on when it dereferences the
  // result twice.
  return std::optional<SecretKey>(*key);
}

// The collection behind the "default" alias; none when the service has none.
Result<OwnedCollection> default_collection(SecretService* service, GCancellable* cancellable) {
  OwnedError error;
  OwnedCollection collection(secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                              SECRET_COLLECTION_NONE, cancellable, error.out()));
  // As in find_item, null without an error is a valid answer: the alias points to no collection.
  if (error.get() != nullptr) return service_error("find the default keyring", error.get());
  return collection;
}

Failure<Error> cancelled_prompt() {
  return fail(ErrorKind::Closed, keyring_failed_text, "Secret Service: cancelled before the prompt");
}

// What an unlock came to: unlocked, or not and whether its prompt could be
// shown at all.
struct UnlockAnswer {
  bool unlocked = false;
  // Counts only when `unlocked` is false; open_or_unlock does not look at it otherwise.
  bool prompter_seen = true;
};

// Asks the service to unlock `object` (it prompts).
Result<UnlockAnswer> unlock(SecretService* service, gpointer object, GCancellable* cancellable) {
  // The last point where a cancel takes effect on the unlock itself, which gets a null cancellable
  // below.
  if (cancelled_before_prompt(cancellable)) return cancelled_prompt();
  GDBusProxy* proxy = G_DBUS_PROXY(service);
  gchar* owner = g_dbus_proxy_get_name_owner(proxy);
  // The watch has to exist before the unlock call, which blocks until the prompt is over, and must
  // still be alive when prompter_seen is read at the end.
  KeyringPrompterWatch watch(g_dbus_proxy_get_connection(proxy), owner, cancellable);
  g_free(owner);
  // A list of one element on the stack, so it must not be freed; `object` stays the caller's.
  GList objects{object, nullptr, nullptr};
  OwnedError error;
  GList* unlocked = nullptr;
  secret_service_unlock_sync(service, &objects, nullptr, &unlocked, error.out());
  // Noted before the list is freed on the next line.
  const bool any = unlocked != nullptr;
  g_list_free_full(unlocked, g_object_unref);
  // A failed unlock is logged and answered as still locked, not returned as an error. An empty
  // list without an error, as after a dismissed prompt, ends the same way.
  if (error.get() != nullptr) {
    log::failure("KELVRA_SECRETS the keyring stays locked: {}", error.get()->message);
  } else if (any) {
    return UnlockAnswer{.unlocked = true};
  }
  return UnlockAnswer{.unlocked = false, .prompter_seen = watch.prompter_seen()};
}

// Open, or Locked unless the user unlocks `object` at the prompt.
Result<KeyringAccess> open_or_unlock(SecretService* service, gpointer object, bool locked, bool may_prompt,
                                     GCancellable* cancellable) {
  // An unlocked object is answered at once, so no prompt appears whatever `may_prompt` says.
  if (!locked) return KeyringAccess::Open;
  if (!may_prompt) return KeyringAccess::Locked;
  auto answer = unlock(service, object, cancellable);
  if (!answer) return fail(std::move(answer.error()));
  if (answer->unlocked) return KeyringAccess::Open;
  return answer->prompter_seen ? KeyringAccess::Locked : KeyringAccess::LockedNoPrompt;
}

// Asks the service for a default collection, as libsecret does on a first
// save (the service prompts for its password); whether one was made.
Result<bool> create_default_collection(SecretService* service, GCancellable* cancellable) {
  if (cancelled_before_prompt(cancellable)) return cancelled_prompt();
  OwnedError error;
  // Creating it under the default alias lets default_collection find it afterwards. The null in
  // the cancellable's place keeps a cancel from dismissing a prompt already on screen.
  OwnedCollection created(secret_collection_create_sync(service, "Default keyring", SECRET_COLLECTION_DEFAULT,
                                                        SECRET_COLLECTION_CREATE_NONE, nullptr, error.out()));
  if (created.get() != nullptr) return true;
  // With neither a collection nor an error there is nothing to log; both cases come back as false,
  // which prepare reports as NoCollection.
  if (error.get() != nullptr) {
    log::failure("KELVRA_SECRETS no default keyring was made: {}", error.get()->message);
  }
  return false;
}

}  // namespace

std::string user_key_text(const SecretKey& key) {
  constexpr char digits[] = "0123456789abcdef";
  std::string text;
  // Room for two digits per byte up front: a string that grew on the way would leave copies of
  // part of the key in freed memory.
  text.reserve(key.size() * 2);
  for (std::uint8_t byte : key) {
    // High half first: the byte 0x3c gives digits[3] and digits[12], the text "3c".
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0f]);
  }
  return text;
}

Result<SecretKey> parse_user_key_text(std::string_view text) {
  SecretKey key{};
  // Clears the digits read so far, so a text that goes wrong halfway leaves no partial key behind
  // in this local.
  const auto refused = [&key] {
    key.fill(0);
    return fail(ErrorKind::Io, keyring_failed_text, "Secret Service: the stored Kelvra user key is not a key of 32 bytes");
  };
  // The exact length is checked before the loop, which keeps both indexes below inside the text.
  if (text.size() != key.size() * 2) return refused();
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int high = digit_value(text[2 * i]);
    const int low = digit_value(text[2 * i + 1]);
    if (high < 0 || low < 0) return refused();
    // Undoes user_key_text: "3c" gives 3 and 12, and 3 << 4 | 12 is 60, the byte 0x3c.
    key[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return key;
}

KeyringCancel::KeyringCancel() : cancellable_(g_cancellable_new()) {}
// Drops this object's own reference, so calls still using the pointer from native() have to be
// over by then.
KeyringCancel::~KeyringCancel() { g_object_unref(static_cast<GCancellable*>(cancellable_)); }
void KeyringCancel::cancel() { g_cancellable_cancel(static_cast<GCancellable*>(cancellable_)); }
bool KeyringCancel::cancelled() const { return g_cancellable_is_cancelled(static_cast<GCancellable*>(cancellable_)); }

// Only a reference is kept, so the environment must outlive this object.
SecretServiceKeyring::SecretServiceKeyring(const Environment& environment) : environment_(environment) {}

Result<KeyringAccess> SecretServiceKeyring::prepare(KeyringPrompt prompt, const KeyringCancel* cancel) const {
  GCancellable* cancellable = cancellable_of(cancel);
  // Asked before any GLib call, so that without a bus nothing is contacted.
  if (!has_session_bus(environment_)) return KeyringAccess::NoService;
  OwnedService service;
  auto opened = open_service(service, cancellable);
  if (!opened) return fail(std::move(opened.error()));
  if (!*opened) return KeyringAccess::NoService;
  // Unlock and Allowed both permit an unlock prompt; creating a collection further down takes
  // Allowed.
  const bool may_prompt = prompt != KeyringPrompt::Never;

  // An existing item decides by its own lock. The default collection is looked at only when there
  // is no item yet, as the place where one would go.
  auto item = find_item(service.get(), cancellable);
  if (!item) return fail(std::move(item.error()));
  if (item->get() != nullptr) {
    return open_or_unlock(service.get(), item->get(), secret_item_get_locked(item->get()), may_prompt, cancellable);
  }

  auto collection = default_collection(service.get(), cancellable);
  if (!collection) return fail(std::move(collection.error()));
  if (collection->get() == nullptr) {
    if (prompt != KeyringPrompt::Allowed) return KeyringAccess::NoCollection;
    auto created = create_default_collection(service.get(), cancellable);
    if (!created) return fail(std::move(created.error()));
    // A collection that was just made is answered as Open without being looked up again.
    return *created ? KeyringAccess::Open : KeyringAccess::NoCollection;
  }
  return open_or_unlock(service.get(), collection->get(), secret_collection_get_locked(collection->get()), may_prompt,
                        cancellable);
}

Result<KeyringKey> SecretServiceKeyring::load(const KeyringCancel* cancel) const {
  GCancellable* cancellable = cancellable_of(cancel);
  // The default KeyringKey has `answered` false, which tells a caller that nobody could be asked,
  // unlike the answer below for a service that holds no key.
  if (!has_session_bus(environment_)) return KeyringKey{};
  OwnedService service;
  auto opened = open_service(service, cancellable);
  if (!opened) return fail(std::move(opened.error()));
  if (!*opened) return KeyringKey{};
  auto item = find_item(service.get(), cancellable);
  if (!item) return fail(std::move(item.error()));
  if (item->get() == nullptr) return KeyringKey{.answered = true, .locked = false, .key = std::nullopt};
  // Must come before key_in: a locked item has no loaded secret, and reading it would turn a
  // locked keyring into an Io error.
  if (secret_item_get_locked(item->get())) return KeyringKey{.answered = true, .locked = true, .key = std::nullopt};
  auto key = key_in(item->get());
  // A stored text that is not a valid key fails the load, so it is never mistaken for a missing
  // key.
  if (!key) return fail(std::move(key.error()));
  return KeyringKey{.answered = true, .locked = false, .key = *key};
}

Result<SecretKey> SecretServiceKeyring::store(const SecretKey& key, const KeyringCancel* cancel) const {
  GCancellable* cancellable = cancellable_of(cancel);
  OwnedService service;
  // Without a bus the result is the same false that open_service gives when no service answers, so
  // both cases share the error below.
  auto opened = has_session_bus(environment_) ? open_service(service, cancellable) : Result<bool>(false);
  if (!opened) return fail(std::move(opened.error()));
  if (!*opened) return fail(ErrorKind::Io, keyring_failed_text, "Secret Service: no service answers");
  // libsecret would prompt to unlock or create the collection itself.
  auto collection = default_collection(service.get(), cancellable);
  if (!collection) return fail(std::move(collection.error()));
  if (collection->get() == nullptr) {
    return fail(ErrorKind::NotSupported, keyring_failed_text, "Secret Service: there is no default keyring");
  }
  if (secret_collection_get_locked(collection->get())) {
    return fail(ErrorKind::Refused, keyring_locked_text, "Secret Service: the default keyring is locked");
  }
  std::string text = user_key_text(key);
  OwnedValue value(secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
  // Overwriting has to come after secret_value_new, which takes its own copy of the text; done
  // earlier, zeros would be stored.
  std::fill(text.begin(), text.end(), '\0');
  OwnedAttributes attributes(new_attributes());
  OwnedError error;
  // An item in the collection with the same attributes is updated rather than joined by a second
  // one.
  if (!secret_service_store_sync(service.get(), &user_key_schema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                 user_key_label, value.get(), cancellable, error.out())) {
    return service_error("store the user key", error.get());
  }
  // The service is asked again instead of returning `key`. Another process may have removed the
  // item or locked the keyring since the store, so both cases are checked before the secret is
  // read.
  auto item = find_item(service.get(), cancellable);
  if (!item) return fail(std::move(item.error()));
  if (item->get() == nullptr) {
    return fail(ErrorKind::Io, keyring_failed_text, "Secret Service: the stored user key is not there");
  }
  if (secret_item_get_locked(item->get())) {
    return fail(ErrorKind::Refused, keyring_locked_text, "Secret Service: the user key's keyring is locked");
  }
  auto stored = key_in(item->get());
  if (!stored) return fail(std::move(stored.error()));
  // One star opens the Result and the other the optional inside it.
  return **stored;
}

}  // namespace kelvra::platform
