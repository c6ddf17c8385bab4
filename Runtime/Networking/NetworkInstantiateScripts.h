// A network-instantiated clone's scripts hear OnNetworkInstantiate: every script behaviour of the object, then of
// its children depth first. A script without its managed instance is reported and passed over, as is one whose call
// raises.
#pragma once

class GameObject;
struct NetworkMessageInfo;

void CallOnNetworkInstantiate(GameObject& gameObject, const NetworkMessageInfo& info);
