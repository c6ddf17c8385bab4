// Tracked nodes: the tracking events of nodes that appear, stay, vanish and change tracking, the records an
// integration hands back (fuzzed), and the controllers copied into the input manager.
#include <random>
#include "Runtime/VR/Tests/VRTestSupport.h"
#include "Runtime/VR/VRTrackedNodeManager.h"

namespace
{
// Every member is static because the hooks and updateNodes are plain function pointers and carry
// no object. The state is therefore shared by all tests here, and NodeScope clears it.
struct Nodes
{
    static std::vector<VRNodeState>& Records()
    {
        static std::vector<VRNodeState> records;
        return records;
    }
    static std::vector<std::string>& Events()
    {
        static std::vector<std::string> events;
        return events;
    }
    // Copies no more than both sides hold; slots past the scripted records keep what the caller
    // put there.
    static void Update(VRNodeState* states, int count)
    {
        for (int k = 0; k < count && k < static_cast<int>(Records().size()); ++k)
            states[k] = Records()[k];
    }
    // Writes an event as type:nodeType:id plus t or u, so "3:3:12u" is event 3 for node type 3, id
    // 12, untracked. In the expectations below 0 is added, 1 removed, 2 tracking acquired and 3
    // tracking lost.
    static bool Invoke(int type, int nodeType, uint64_t id, bool tracked)
    {
        Events().push_back(std::to_string(type) + ":" + std::to_string(nodeType) + ":" + std::to_string(id) + (tracked ? "t" : "u"));
        return true;
    }
};

// Starts from the manager's own reset record, so fields a test does not set hold the values the
// manager uses for an empty slot.
VRNodeState Node(int type, uint64_t id, bool tracked)
{
    VRNodeState node;
    VRTrackedNodeManager::MakeResetRecord(node);
    node.nodeType = type;
    node.uniqueId = id;
    node.tracked = tracked ? 1 : 0;
    return node;
}

// Declare it before the manager in each test: the manager keeps a pointer to configuration, and
// locals are destroyed in reverse order.
struct NodeScope
{
    NodeScope()
    {
        std::memset(&configuration, 0, sizeof(configuration));
        configuration.updateNodes = &Nodes::Update;
        Nodes::Records().clear();
        Nodes::Events().clear();
        GetVRDeviceHooks() = VRDeviceHooks();
        GetVRDeviceHooks().invokeTrackingEvent = &Nodes::Invoke;
    }
    ~NodeScope() { GetVRDeviceHooks() = VRDeviceHooks(); }
    // Empties the log as it reads it, so each expectation covers only the events since the
    // previous Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> events = Nodes::Events();
        Nodes::Events().clear();
        return events;
    }
    VRDeviceConfiguration configuration;
};
using Events = std::vector<std::string>;
}  // namespace

TEST(VRTrackedNodes, FourNewRecordsRaiseAddedThenAcquiredOnceAndAVanishingNodeLostThenRemoved)
{
    NodeScope scope;
    VRTrackedNodeManager nodes(&scope.configuration);
    Nodes::Records() = {Node(0, 9, true), Node(1, 9 + 1, true), Node(2, 11, true), Node(3, 12, true)};
    nodes.Refresh();
    // Events come record by record, with added before acquired for each node, not grouped by event
    // type.
    EXPECT_EQ(scope.Take(), (Events{"0:0:9t", "2:0:9t", "0:1:10t", "2:1:10t", "0:2:11t", "2:2:11t", "0:3:12t", "2:3:12t"}));
    nodes.Refresh();
    EXPECT_TRUE(scope.Take().empty()) << "the same records raise nothing";
    Nodes::Records()[3].tracked = 0;
    nodes.Refresh();
    EXPECT_EQ(scope.Take(), (Events{"3:3:12u"}));
    Nodes::Records()[3].tracked = 1;
    // Erasing index 1 moves ids 11 and 12 down a slot. Neither is announced again, so nodes are
    // matched by id and not by position. Id 10 is handled after the records still present, and
    // loses tracking before it is removed.
    Nodes::Records().erase(Nodes::Records().begin() + 1);
    nodes.Refresh();
    EXPECT_EQ(scope.Take(), (Events{"2:3:12t", "3:1:10t", "1:1:10t"}));
    // A reset keeps the known nodes: no second "added".
    nodes.Reset();
    nodes.Refresh();
    EXPECT_TRUE(scope.Take().empty());
}

TEST(VRTrackedNodes, RemovalRunsAlsoWhenTheIntegrationFillsEveryRecord)
{
    NodeScope scope;
    VRTrackedNodeManager nodes(&scope.configuration);
    for (uint64_t id = 1; id <= 20; ++id)
        Nodes::Records().push_back(Node(4, id, false));
    nodes.Refresh();
    EXPECT_EQ(nodes.KnownNodeCount(), 20u);
    scope.Take();
    // Index 5 held id 6, as ids start at 1. The new id 100 is added before id 6 is removed, and
    // the count stays at 20. Untracked nodes raise no acquired or lost event.
    Nodes::Records()[5] = Node(4, 100, false);
    nodes.Refresh();
    EXPECT_EQ(scope.Take(), (Events{"0:4:100u", "1:4:6u"}));
    EXPECT_EQ(nodes.KnownNodeCount(), 20u);
}

TEST(VRTrackedNodes, WithoutTheManagedRuntimeNothingIsRaisedAndNothingIsRemembered)
{
    NodeScope scope;
    GetVRDeviceHooks().invokeTrackingEvent = nullptr;
    VRTrackedNodeManager nodes(&scope.configuration);
    Nodes::Records() = {Node(0, 1, true)};
    nodes.Refresh();
    GetVRDeviceHooks().invokeTrackingEvent = &Nodes::Invoke;
    // Had the first Refresh remembered the node, this one would stay silent and the managed side
    // would never hear of it.
    nodes.Refresh();
    EXPECT_EQ(scope.Take(), (Events{"0:0:1t", "2:0:1t"}));
}

TEST(VRTrackedNodes, AnyRecordsAnIntegrationHandsBackAreReadSafely)
{
    NodeScope scope;
    // The fixed seed makes a failure repeatable. The generator is static so that the lambda can
    // use it without a capture, which it needs to convert to a function pointer.
    static std::mt19937 random(118);
    scope.configuration.updateNodes = [](VRNodeState* states, int count) {
        // Random bytes over every record, names without NULs, types and ids of every kind.
        uint8_t* bytes = reinterpret_cast<uint8_t*>(states);
        for (size_t k = 0; k < sizeof(VRNodeState) * size_t(count); ++k)
            bytes[k] = static_cast<uint8_t>(random());
        // A random 32-bit type is hardly ever a small number, so about a third of the records get
        // one from 0 to 11 to reach the code for known types as well.
        for (int k = 0; k < count; ++k)
            if (random() % 3 == 0)
                states[k].nodeType = static_cast<int32_t>(random() % 12);
    };
    VRTrackedNodeManager nodes(&scope.configuration);
    for (int round = 0; round < 200; ++round)
    {
        nodes.Refresh();
        // Holds only if Refresh ends each name within its array, since the callback overwrites the
        // terminators too.
        for (const VRNodeState& state : nodes.States())
            EXPECT_LT(std::strlen(state.name), size_t(kVRNameLength));
        // The results are dropped on purpose: random poses have no expected value, and the calls
        // only have to return. Eye 2 and node types up to 9 are asked for as well.
        const Matrix4x4f view = nodes.EyeViewMatrix(round % 3, 0);
        (void)view;
        (void)nodes.EyeSeparation();
        (void)nodes.NodePosition(round % 10, 0);
    }
    EXPECT_EQ(nodes.States().size(), size_t(kVRNodeRecordCount));
}

TEST(VRTrackedNodes, EyeSeparationAndViewsComeFromTheEyeNodes)
{
    NodeScope scope;
    VRTrackedNodeManager nodes(&scope.configuration);
    VRNodeState left = Node(0, 1, true), right = Node(1, 2, true), centre = Node(2, 3, true);
    left.position[0] = -0.032f;
    right.position[0] = 0.032f;
    Nodes::Records() = {left, right, centre};
    nodes.Refresh();
    // 0.032 - (-0.032) = 0.064, the distance between the two eye nodes.
    EXPECT_NEAR(nodes.EyeSeparation(), 0.064f, 1e-6f);
    // No transform: the view is the inverse of the eye's pose relative to the centre, looking down -z.
    const Matrix4x4f view = nodes.EyeViewMatrix(1, 0);
    // Eye 1 sits at +0.032 from the centre, so the inverse pose moves the world by -0.032; column
    // 3 holds the translation.
    EXPECT_NEAR(view.Get(0, 3), -0.032f, 1e-6f);
    EXPECT_NEAR(view.Get(2, 2), -1.0f, 1e-6f);
}

namespace
{
struct Input
{
    static std::map<int, bool>& Keys()
    {
        static std::map<int, bool> keys;
        return keys;
    }
    static std::map<std::string, int>& Codes()
    {
        static std::map<std::string, int> codes;
        return codes;
    }
    static std::vector<std::string>& Axes()
    {
        static std::vector<std::string> axes;
        return axes;
    }
    // Hands out a stable code per name: the first name asked for gets 1000, the next new one 1001.
    // The size is read before the insertion, so codes do not repeat.
    static int Code(const char* name)
    {
        auto it = Codes().find(name);
        if (it != Codes().end())
            return it->second;
        const int code = 1000 + static_cast<int>(Codes().size());
        Codes()[name] = code;
        return code;
    }
    static std::vector<std::string>& Joysticks()
    {
        static std::vector<std::string> names;
        return names;
    }
};
}  // namespace

TEST(VRTrackedNodes, ControllersReachTheJoysticksUpToTwelveAndUnreportedAxesAreLeftAlone)
{
    NodeScope scope;
    Input::Keys().clear();
    Input::Codes().clear();
    Input::Axes().clear();
    Input::Joysticks().clear();
    VRDeviceHooks& hooks = GetVRDeviceHooks();
    hooks.keyCodeFromName = &Input::Code;
    hooks.getKey = [](int32_t code) { return Input::Keys()[code]; };
    hooks.setKey = [](int32_t code, bool down) { Input::Keys()[code] = down; };
    hooks.setJoystickAxis = [](int32_t joystick, int32_t axis, float value) {
        Input::Axes().push_back(std::to_string(joystick) + ":" + std::to_string(axis) + "=" + std::to_string(int(value * 10)));
    };
    // Returns the index of a known name and appends a new one, so a controller keeps its number
    // across updates.
    hooks.joystickNumber = [](const char* name) {
        for (size_t k = 0; k < Input::Joysticks().size(); ++k)
            if (Input::Joysticks()[k] == name)
                return static_cast<int32_t>(k);
        Input::Joysticks().push_back(name);
        return static_cast<int32_t>(Input::Joysticks().size() - 1);
    };
    // Static for the captureless lambda below, and set in a statement of its own because a static
    // initializer would run only once if the test is repeated in one process.
    static bool pressed;
    pressed = true;
    scope.configuration.queryControllers = [](VRControllerRecord* records, int capacity) {
        EXPECT_EQ(capacity, 12);
        for (int k = 0; k < capacity; ++k)
        {
            // Every slot named, the name filling its 72 bytes without a NUL in the last one.
            std::memset(records[k].name, 'a' + k, sizeof(records[k].name));
            // Slot 1 is "joystick 2" in the key names, which count from one.
            records[k].buttons[0] = k == 1 && pressed ? 1 : 0;
        }
        records[0].axes[2] = 0.5f;
        records[0].axes[3] = 255.0f;
    };
    VRTrackedNodeManager nodes(&scope.configuration);
    nodes.UpdateControllers();
    EXPECT_EQ(Input::Joysticks().size(), 12u);
    EXPECT_EQ(Input::Joysticks()[0].size(), 72u) << "a name is read only within its 72 bytes";
    // The value 0.5 is logged as int(0.5 * 10) = 5. The axis holding 255 makes no call, and
    // neither do the axes the callback left untouched.
    EXPECT_EQ(Input::Axes(), (std::vector<std::string>{"1:2=5"}));
    EXPECT_TRUE(Input::Keys()[Input::Code("joystick 2 button 0")]);
    EXPECT_FALSE(Input::Keys()[Input::Code("joystick 1 button 0")]);
    EXPECT_TRUE(Input::Keys()[Input::Code("joystick button 0")]) << "any controller's button 0 holds the merged key";
    // With no controller holding button 0, the next update must release both the joystick's own
    // key and the merged one.
    pressed = false;
    nodes.UpdateControllers();
    EXPECT_FALSE(Input::Keys()[Input::Code("joystick button 0")]);
    EXPECT_FALSE(Input::Keys()[Input::Code("joystick 2 button 0")]);
}
