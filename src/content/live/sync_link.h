#pragma once
// The two syncs of one profile's sections side by side: profile sync never pulls
// over a change that account sync kept marked from a run that ended before
// either had sent it.

namespace zorva {

class AccountSync;
class ProfileSync;

// Both live as long as the root; the link holds no reference past either's end.
void linkSyncs(ProfileSync& profileSync, AccountSync& accountSync);

} // namespace zorva
