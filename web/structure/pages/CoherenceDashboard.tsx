import { TitledPage } from '../../app/components/PageFrame';

export function CoherenceDashboard() {
  return <TitledPage title="Cohérence" />;
}
