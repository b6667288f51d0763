/*
 * Registers the click event as a scene setting and fires it on pointer click.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Registry.h"

namespace engine {

ENGINE_COMPONENT(Button)

void Button::Describe(Fields<Button>& fields) {
    fields.Setting("onClick", &Button::onClick);
    DescribeSelectable(fields);
}

void Button::OnPointerClick() { onClick.Invoke(); }

}  // namespace engine
