#include "platform/linux/secret_service_keyring.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

namespace kelvra::platform {
namespace {

// The attribute list ends at the first unnamed entry.
const SecretSchema user_key_schema = {
    "org.kelvra.UserKey", SECRET_SCHEMA_NONE,
    {{"kelvra", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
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
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* get() const { return object_; }
  T** out() { return &object_; }

 private:
  T* object_ = nullptr;
};
using OwnedError = Owned<GError, g_error_free>;
using OwnedValue = Owned<SecretValue, secret_value_unref>;
using OwnedAttributes = Owned<GHashTable, g_hash_table_unref>;
using OwnedService = Owned<SecretService, g_object_unref>;

void unref_items(GList* items) { g_list_free_full(items, g_object_unref); }
using OwnedItems = Owned<GList, unref_items>;

bool is_socket_file(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Whether the environment names a session bus; GLib then finds the same.
bool has_session_bus(const Environment& environment) {
  if (auto address = environment.get("DBUS_SESSION_BUS_ADDRESS"); address && !address->empty()) return true;
  auto runtime = xdg_base_directory(environment, "XDG_RUNTIME_DIR");
  return runtime && is_socket_file(*runtime / "bus");
}

// Errors that mean nobody is there to answer, as opposed to a service that
// answered with a failure.
bool is_absent_service(const GError* error) {
  if (error->domain == G_IO_ERROR) return true;  // the bus itself cannot be reached
  if (error->domain != G_DBUS_ERROR) return false;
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

Failure<Error> service_error(std::string_view action, const GError* error) {
  return fail(ErrorKind::Io, std::string("Secret Service: ") + std::string(action) + ": " + error->message);
}

// The service on the session bus; false (and no error) when none answers.
// GLib's session bus connection raises SIGTERM in the process when the bus
// goes away: the program's lifetime is not the keyring's to decide.
Result<bool> open_service(OwnedService& service) {
  OwnedError error;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out());
  if (bus == nullptr) return false;
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  *service.out() = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr,
                                            error.out());
  g_object_unref(bus);
  if (service.get() != nullptr) return true;
  if (is_absent_service(error.get())) return false;
  return service_error("open", error.get());
}

GHashTable* new_attributes() {
  return secret_attributes_build(&user_key_schema, "kelvra", user_key_attribute, nullptr);
}

int digit_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

Result<SecretKey> key_of(const SecretValue* value) {
  gsize length = 0;
  const gchar* text = secret_value_get(const_cast<SecretValue*>(value), &length);
  if (text == nullptr) return parse_user_key_text({});
  return parse_user_key_text(std::string_view(text, length));
}

Result<std::optional<SecretKey>> find_key(SecretService* service) {
  OwnedAttributes attributes(new_attributes());
  OwnedError error;
  OwnedItems items(secret_service_search_sync(
      service, &user_key_schema, attributes.get(),
      static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr, error.out()));
  if (error.get() != nullptr) return service_error("look up the user key", error.get());
  if (items.get() == nullptr) return std::optional<SecretKey>{};
  auto* item = static_cast<SecretItem*>(items.get()->data);
  if (secret_item_get_locked(item)) {
    return fail(ErrorKind::Io, "Secret Service: the keyring that holds the Kelvra user key stays locked");
  }
  OwnedValue value(secret_item_get_secret(item));
  if (value.get() == nullptr) return fail(ErrorKind::Io, "Secret Service: the Kelvra user key could not be read");
  auto key = key_of(value.get());
  if (!key) return fail(std::move(key.error()));
  return std::optional<SecretKey>(*key);
}

}  // namespace

std::string user_key_text(const SecretKey& key) {
  constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(key.size() * 2);
  for (std::uint8_t byte : key) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0f]);
  }
  return text;
}

Result<SecretKey> parse_user_key_text(std::string_view text) {
  SecretKey key{};
  const auto refused = [&key] {
    key.fill(0);
    return fail(ErrorKind::Io, "Secret Service: the stored Kelvra user key is not a key of 32 bytes");
  };
  if (text.size() != key.size() * 2) return refused();
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int high = digit_value(text[2 * i]);
    const int low = digit_value(text[2 * i + 1]);
    if (high < 0 || low < 0) return refused();
    key[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return key;
}

SecretServiceKeyring::SecretServiceKeyring(const Environment& environment) : environment_(environment) {}

Result<KeyringKey> SecretServiceKeyring::load() const {
  if (!has_session_bus(environment_)) return KeyringKey{};
  OwnedService service;
  auto opened = open_service(service);
  if (!opened) return fail(std::move(opened.error()));
  if (!*opened) return KeyringKey{};
  auto key = find_key(service.get());
  if (!key) return fail(std::move(key.error()));
  return KeyringKey{.answered = true, .key = *key};
}

Result<SecretKey> SecretServiceKeyring::store(const SecretKey& key) const {
  OwnedService service;
  auto opened = has_session_bus(environment_) ? open_service(service) : Result<bool>(false);
  if (!opened) return fail(std::move(opened.error()));
  if (!*opened) return fail(ErrorKind::Io, "Secret Service: no service answers");
  std::string text = user_key_text(key);
  OwnedValue value(secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
  std::fill(text.begin(), text.end(), '\0');
  OwnedAttributes attributes(new_attributes());
  OwnedError error;
  if (!secret_service_store_sync(service.get(), &user_key_schema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                 user_key_label, value.get(), nullptr, error.out())) {
    return service_error("store the user key", error.get());
  }
  auto stored = find_key(service.get());
  if (!stored) return fail(std::move(stored.error()));
  if (!stored->has_value()) return fail(ErrorKind::Io, "Secret Service: the stored user key is not there");
  return **stored;
}

}  // namespace kelvra::platform
