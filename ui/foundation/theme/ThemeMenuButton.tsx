import { Monitor, Moon, Sun } from "lucide-react";
import type { Selection } from "react-aria-components";
import { Button, cx, Menu, MenuItem, MenuTrigger } from "../kit";
import { isThemePreference, themePreferenceLabel, type ThemePreference } from "./theme";
import { useAppTheme } from "./ThemeProvider";

/** The round icon button that switches between light, dark and the system's appearance. */
export function ThemeMenuButton({ triggerClassName }: { triggerClassName?: string }) {
  const { preference, setPreference, resolvedTheme } = useAppTheme();
  const Icon = preference === "system" ? Monitor : resolvedTheme === "dark" ? Moon : Sun;
  const choose = (keys: Selection) => {
    if (keys === "all") return;
    const [key] = [...keys];
    if (isThemePreference(key)) setPreference(key);
  };
  return (
    <MenuTrigger
      placement="bottom end"
      trigger={
        <Button
          isIconOnly
          size="sm"
          variant="flat"
          radius="full"
          aria-label={`Theme: ${themePreferenceLabel[preference]} (${resolvedTheme})`}
          className={cx("rounded-full text-pm-text", triggerClassName)}
        >
          <Icon size={18} strokeWidth={2} />
        </Button>
      }
    >
      <Menu
        aria-label="Theme"
        selectionMode="single"
        disallowEmptySelection
        selectedKeys={[preference]}
        onSelectionChange={choose}
      >
        {(["light", "dark", "system"] as ThemePreference[]).map((key) => {
          const ItemIcon = key === "light" ? Sun : key === "dark" ? Moon : Monitor;
          return (
            <MenuItem key={key} id={key} startContent={<ItemIcon size={16} />}>
              {themePreferenceLabel[key]}
            </MenuItem>
          );
        })}
      </Menu>
    </MenuTrigger>
  );
}

/** The name other screens know the theme switcher by. */
export const ThemeMenu = ThemeMenuButton;
