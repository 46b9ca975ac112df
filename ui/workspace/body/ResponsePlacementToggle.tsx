// The header's switch between the response below the editor and beside it. Without a caller
// of its own it stores the next placement and announces it to the open workspace window.
import { PanelBottom, PanelRight } from "lucide-react";
import { Button, Tooltip } from "../../foundation";
import {
  broadcastResponsePlacement,
  isSidePlacement,
  useFollowedPlacement,
  writeResponsePlacement,
  type ResponsePlacement,
} from "../../tabs";

export interface ResponsePlacementToggleProps {
  placement?: ResponsePlacement;
  onChange?: (placement: ResponsePlacement) => void;
  triggerClassName?: string;
}

export function ResponsePlacementToggle({
  placement: given,
  onChange,
  triggerClassName,
}: ResponsePlacementToggleProps) {
  const [placement, setPlacement] = useFollowedPlacement(given);
  const side = isSidePlacement(placement);
  const label = side ? "Response on the side — switch to below" : "Response below — switch to side";
  const next: ResponsePlacement = side ? "bottom" : "right";
  const Icon = side ? PanelRight : PanelBottom;

  const toggle = () => {
    if (onChange) return onChange(next);
    writeResponsePlacement(next);
    broadcastResponsePlacement(next);
    setPlacement(next);
  };

  return (
    <Tooltip content={label} placement="bottom" delay={500}>
      <Button
        isIconOnly
        size="sm"
        variant="light"
        aria-label={label}
        className={triggerClassName}
        onPress={toggle}
        data-placement={placement}
      >
        <Icon size={16} aria-hidden="true" />
      </Button>
    </Tooltip>
  );
}
