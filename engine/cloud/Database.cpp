/*
 * Hands out references that start at the empty path and share the current Kelvane's core.
 */
#include "engine/cloud/Database.h"

#include "engine/cloud/Kelvane.h"

namespace engine::cloud {

Database Database::DefaultInstance() { return Database(Kelvane::Current().core()); }

DatabaseReference Database::RootReference() const { return DatabaseReference(core_, {}); }

}  // namespace engine::cloud
