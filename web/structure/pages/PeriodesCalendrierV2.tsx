import { TitledPage } from '../../app/components/PageFrame';

export function PeriodesCalendrierV2() {
  return <TitledPage title="Périodes & Calendrier" />;
}
