import { TitledPage } from '../components/PageFrame';

export function Dashboard() {
  return <TitledPage title="Tableau de bord" />;
}
