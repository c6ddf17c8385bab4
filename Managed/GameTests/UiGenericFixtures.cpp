// Body of the generic utilities' test fixture.
#include "GameTests.gen.h"

// Nothing to do: the tests read its usage record.
void GameTests_Scenes_UiGenericFixture_Instances(const VmMethodRecord*)
{
}
