export { TabBar, TAB_DRAG_TYPE } from "./TabBar";
export type { ExtraTab, TabBarProps } from "./TabBar";
export { tabMenuItems, tabMethod, visibleTabs } from "./visibleTabs";
