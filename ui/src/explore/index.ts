// The sound explorer: the panel on the EDIT page, opened from the strip above the cards.

import './explore.css';
export { wireExplorePanel } from './explore-panel';
